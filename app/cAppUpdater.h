#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>

#include <chrono>

class QDialog;
class QLabel;
class QWidget;

namespace korv::platform {
class OutletBinder;
}

// The update check: asks the maker's web site (the web host setting, path
// "/version/Korvalume.txt") for the newest build and, when it is newer than the running one,
// shows the update sheet with its version and note. It is the program's only network access and
// runs only when a person asks for it (Help > Check for updates…).
//
// The network is not trusted: only a status 200 over HTTPS (no redirect is followed) whose
// headers and body stay within their bounds (BoundedHttpsGet; the body at most 64 KB) and whose
// body is a well-formed version file (korv::services::VersionFile) counts. Anything else writes
// "failed to read" (no answer, another status, an answer too long or empty) or says what was
// wrong with the file in the log. No cached copy is used, and a check that has not ended within
// 20 seconds is given up. Every check answers the person: the update sheet for a newer build,
// otherwise answer() with "Korvalume is up to date (build N)." or "Could not check for
// updates: REASON.".
class cAppUpdater : public QObject {
    Q_OBJECT

public:
    explicit cAppUpdater(QObject* parent = nullptr);
    ~cAppUpdater() override;

    // The running program's build number, as the build sets it.
    static int runningBuild();

    // Takes the update sheet and its text field, and wires the sheet's close button.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // Starts a check against the running build and returns at once; the sheet, if any, is shown
    // when the answer has come. Each call is a check of its own.
    void getAppVersion(int build);
    // Ends the update sheet.
    void closeApplicationVersionSheetObjC(QObject* sender);

    // The certificates to trust for the checks that follow, in place of the system's (a test
    // server's own); an empty list restores the system's. Certificates are always verified.
    void setTrustedCertificates(const QList<QSslCertificate>& certificates);
    // The longest a check may take; 20 seconds unless set.
    void setTimeout(std::chrono::milliseconds timeout);

    QWidget* wwMainWindow = nullptr;
    QDialog* wwApplicationVersionWindow = nullptr;
    QLabel* tfNewApplicationVersion = nullptr;

Q_SIGNALS:
    // A check found no newer build or failed: a title and a message for an alert.
    void answer(const QString& title, const QString& message);
    // A check has ended, whatever it found; the sheet or answer(), if any, came before.
    void checkEnded();

private:
    void answered(const QByteArray& body, const QString& problem, int build);

    QList<QSslCertificate> m_trusted;
    std::chrono::milliseconds m_timeout{20000};
};
