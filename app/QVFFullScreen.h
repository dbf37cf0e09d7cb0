#pragma once

#include <QRect>
#include <QWidget>

// A window that can fill the first screen and go back to where it was.
class QVFFullScreen : public QWidget {
    Q_OBJECT

public:
    explicit QVFFullScreen(QWidget* parent = nullptr);

    // 1 while the window fills the screen, else 0.
    int fullscreenState() const { return m_fullscreenState; }
    // The frame the window goes back to.
    QRect originalRect() const { return m_originalRect; }

    // From full screen back to the original frame; otherwise the current frame is kept and the
    // window fills the first screen.
    void toggleFullscreen();
    // Off: back to the original frame. On: the window fills the first screen; the frame is kept
    // only when it is not already the screen's size, so a second call keeps the first frame.
    void setFullscreenEnabled(bool enabled);

private:
    void leaveFullscreen();
    void enterFullscreen();

    int m_fullscreenState = 0;
    QRect m_originalRect;
};
