/*
 * Accepts file drops on the main window and emits filesDropped with their local paths, printing
 * each drag step to standard output. droppedFiles filters a drag's URLs down to local files.
 * dragEnterEvent refuses a drag for which it finds none, so move and drop events only follow an
 * accepted enter.
 */
#include "app/mainAppWindow.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <cstdio>

namespace {

void say(const char* line)
{
    // Flushed at once so the step lines come out in order even when output is piped.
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

QStringList mainAppWindow::droppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    // Only files of this machine: a web address or a remote share's URL names no file here.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

void mainAppWindow::dragEnterEvent(QDragEnterEvent* event)
{
    say("Enter");
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void mainAppWindow::dragMoveEvent(QDragMoveEvent* event)
{
    // Every move is accepted as a copy; whether to take the drag was decided at enter.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void mainAppWindow::dragLeaveEvent(QDragLeaveEvent*) { say("Exit"); }

void mainAppWindow::dropEvent(QDropEvent* event)
{
    say("Prepare");
    say("Perform");
    if (event->mimeData()->hasUrls()) {
        // This is the raw URL count, remote addresses included, taken before filtering.
        std::printf("%lu\n", static_cast<unsigned long>(event->mimeData()->urls().size()));
        std::fflush(stdout);
    }
    const QStringList paths = droppedFiles(event->mimeData());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    say("Conclude");
    // A drop carrying only remote URLs is still accepted but emits nothing.
    if (!paths.isEmpty())
        Q_EMIT filesDropped(paths);
}
