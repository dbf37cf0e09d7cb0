#pragma once

#include <QMainWindow>
#include <QStringList>

class QMimeData;

// The main window. Local files dragged from a file manager and dropped anywhere on it are
// handed on in the order dropped; a window that does not accept drops (during a run) refuses
// them. It reports the steps of a drag on standard output.
class mainAppWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit mainAppWindow(QWidget* parent = nullptr);

    // The local files a drag carries, in its order; empty when it carries none.
    static QStringList droppedFiles(const QMimeData* data);

Q_SIGNALS:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
