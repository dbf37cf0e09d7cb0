#pragma once

#include <QMainWindow>

// The main window. Files dropped on it are accepted and otherwise ignored (photos come in
// through the photo browser and the files opened on the program); it reports the steps of a
// drag on standard output.
class mainAppWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit mainAppWindow(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
