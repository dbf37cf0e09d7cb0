#include "app/mainAppWindow.h"

#include <QDragEnterEvent>
#include <QMimeData>

#include <cstdio>

namespace {

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

mainAppWindow::mainAppWindow(QWidget* parent)
    : QMainWindow(parent)
{
    say("Awake");
    setAcceptDrops(true);
}

void mainAppWindow::dragEnterEvent(QDragEnterEvent* event)
{
    say("Enter");
    event->acceptProposedAction();
}

void mainAppWindow::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void mainAppWindow::dragLeaveEvent(QDragLeaveEvent*) { say("Exit"); }

void mainAppWindow::dropEvent(QDropEvent* event)
{
    say("Prepare");
    say("Perform");
    if (event->mimeData()->hasUrls()) {
        std::printf("%lu\n", static_cast<unsigned long>(event->mimeData()->urls().size()));
        std::fflush(stdout);
    }
    event->acceptProposedAction();
    say("Conclude");
}
