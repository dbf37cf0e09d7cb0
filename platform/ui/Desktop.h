#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace korv::platform {

// Hands URLs and files to the person's desktop: the browser, the file manager.
class DesktopService {
public:
    virtual ~DesktopService() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows the file selected in a file manager window.
    virtual bool revealFile(const QString& path) = 0;
};

// The program's desktop: the desktop's launcher for URLs (Launcher); for files the file
// manager's org.freedesktop.FileManager1 ShowItems call on the session bus, or, where no file
// manager answers it, the file's folder (a folder itself) opened as a URL.
class SystemDesktop final : public DesktopService {
public:
    bool openUrl(const QUrl& url) override;
    bool revealFile(const QString& path) override;
};

// Keeps the requests instead of starting programs, for tests; answers as set (true unless
// told that no program is there).
class RecordingDesktop final : public DesktopService {
public:
    bool openUrl(const QUrl& url) override;
    bool revealFile(const QString& path) override;

    QList<QUrl> openedUrls() const { return m_urls; }
    QStringList revealedFiles() const { return m_files; }
    void setNoProgram(bool none) { m_noProgram = none; }

private:
    QList<QUrl> m_urls;
    QStringList m_files;
    bool m_noProgram = false;
};

class Desktop {
public:
    // False for an invalid URL. False also when no program takes it, and the no-program handler
    // is told.
    static bool openUrl(const QUrl& url);
    // False for an empty path or a file that does not exist; the path is made absolute. False
    // also when no program shows it, and the no-program handler is told.
    static bool revealFile(const QString& path);

    // Told what could not be opened (a web address, or a file's or folder's path) whenever no
    // program on the machine took it, also when that shows only after the call has answered
    // (no file manager answered, or the launcher failed); reason is the launcher's, when it
    // gave one.
    static void setNoProgramHandler(std::function<void(const QString& what, const QString& reason)> handler);
    static void noProgramFor(const QString& what, const QString& reason = {});

    static DesktopService& service();
    // Installs a service and answers the previous one; null restores the system desktop.
    static std::shared_ptr<DesktopService> setService(std::shared_ptr<DesktopService> service);
};

}  // namespace korv::platform
