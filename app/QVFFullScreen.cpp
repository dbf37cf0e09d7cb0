/*
 * Swaps a window between its saved frame and the first screen's geometry. m_fullscreenState
 * records which one it has, and the frame is saved before entering.
 */
#include "app/QVFFullScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QRect firstScreenFrame()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With no screen the window is given an empty rect.
    return screens.isEmpty() ? QRect() : screens.first()->geometry();
}

}  // namespace

QVFFullScreen::QVFFullScreen(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_originalRect(geometry())
{
}

void QVFFullScreen::toggleFullscreen()
{
    if (m_fullscreenState == 1) {
        leaveFullscreen();
        return;
    }
    // Saved here even when the window already has the screen's size; setFullscreenEnabled() skips
    // that case.
    m_originalRect = geometry();
    enterFullscreen();
}

void QVFFullScreen::setFullscreenEnabled(bool enabled)
{
    if (!enabled) {
        leaveFullscreen();
        return;
    }
    if (geometry().size() != firstScreenFrame().size())
        m_originalRect = geometry();
    enterFullscreen();
}

void QVFFullScreen::leaveFullscreen()
{
    setGeometry(m_originalRect);
    m_fullscreenState = 0;
}

void QVFFullScreen::enterFullscreen()
{
    setGeometry(firstScreenFrame());
    m_fullscreenState = 1;
}
