#pragma once

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;

// Sharing the selected photo. The desktop has no system share picker, so the share button
// opens a menu of what can be done with the picture: open it in the default application, copy
// it to the clipboard, or show it in the file manager.
class cSharing : public QObject {
    Q_OBJECT

public:
    explicit cSharing(QObject* parent = nullptr);
    ~cSharing() override;

    // Opens the share menu below chooseServiceButton for the file; a path that loads no image
    // shows nothing.
    void chooseFromSharingServicePicker(const QString& path);
    // The menu last shown (null before the first).
    QMenu* menu() const { return m_menu; }

    // The share button; the menu opens below it.
    QAbstractButton* chooseServiceButton = nullptr;
    // The line under the bar: what "Copy image" copied, or why nothing.
    std::function<void(const QString& line)> showRunLine;
    // The file last shared.
    QString myFilePathStr;

private:
    // The photo upright on the clipboard; the line says so, or why not.
    void copyImage(const QString& path) const;

    QPointer<QMenu> m_menu;
};
