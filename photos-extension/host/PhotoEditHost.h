#pragma once

#include "photos-extension/host/LibraryHandback.h"
#include "platform/photos/ContentEditing.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace korv::platform {
class ExtensionLoader;
}

namespace korv::host {

class PrivateFolder;

// The edit host's window: one photo edited with an editing extension, its view above Done
// and Cancel. Done puts the edit beside the photo (EditHandback), or into the photo library as
// a new photo when the photo is one of the library's (LibraryHandback), and says where; Cancel
// leaves everything as it was. Either way the edit ends: the private folder goes and the
// window closes once its message has been read.
class PhotoEditHost : public QWidget {
    Q_OBJECT

public:
    explicit PhotoEditHost(const QString& pluginPath, QWidget* parent = nullptr);
    ~PhotoEditHost() override;

    // Loads the plug-in, opens the photo and starts the edit. False when either fails: the file
    // and the reason go to standard error and, with alert set, into an alert.
    bool open(const QString& photoPath, bool alert = false);
    // Shows the window at its preferred size within the available area of its screen, frame
    // included (fitted again once the window manager has framed it); where the screen is smaller
    // than the extension's view needs, the view scrolls above Done and Cancel.
    void showOnScreen();

    // The folder the extension renders into; empty before open() and after the edit.
    QString privateFolder() const;
    // 0 when the edit ended as asked (written, nothing rendered, cancelled), 1 when it failed.
    int exitStatus() const { return m_exitStatus; }
    bool hasEnded() const { return m_ended; }

Q_SIGNALS:
    void ended(int exitStatus);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool fail(const QString& message, bool alert);
    void done();
    void cancel();
    void handBack(const std::optional<platform::ContentEditingOutput>& output, const QString& reason);
    void handBackToLibrary(const platform::ContentEditingOutput& output);
    void end(const QString& message, int exitStatus, bool alert);
    void closeAfterMessage();

    QString m_pluginPath;
    std::unique_ptr<platform::ExtensionLoader> m_loader;
    std::unique_ptr<platform::ContentEditingController> m_controller;
    std::unique_ptr<PrivateFolder> m_folder;
    // The file edited (the photo, or the original an earlier edit started from) and the photo's name.
    QString m_edited;
    QString m_photo;
    // Set when the photo is a photo of the photo library: the edit goes there as a new photo.
    std::optional<LibraryHandback> m_library;
    QPushButton* m_done;
    QPushButton* m_cancel;
    QLabel* m_status;
    int m_exitStatus = 0;
    // From Done until the edit has ended: a second Done meanwhile is no second edit.
    bool m_rendering = false;
    bool m_ended = false;
};

}  // namespace korv::host
