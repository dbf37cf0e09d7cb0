#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>

#include <chrono>
#include <memory>

class QDialog;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace korv::platform {
class OutletBinder;
}

// The update check: asks the maker's web site (the web host setting, path
// "/version/Korvalume.txt") for the newest build and, when it is newer than the running one,
// shows the update sheet with its version and note. It is the program's only network access and
// runs only when a person asks for it (Help > Check for updates…).
//
// The network is not trusted: only a 2xx response over HTTPS (a redirect to plain HTTP is not
// followed) with a body of at most 64 KB that is a well-formed version file
// (korv::services::VersionFile) counts. Anything else writes "failed to read" (no answer, an
// error status, a body too long or empty) or says what was wrong with the file in the log, and
// shows nothing. No cached copy is used, and a check that has not ended within 20 seconds is
// given up. The person is never told of a failure.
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
    // A check has ended, whatever it found; the sheet, if any, is up by then.
    void checkEnded();

private:
    void answered(QNetworkReply& reply, int build);
    QNetworkAccessManager& network();

    // Made at the first check, so that nothing touches the network before a person asks.
    std::unique_ptr<QNetworkAccessManager> m_network;
    QList<QSslCertificate> m_trusted;
    std::chrono::milliseconds m_timeout{20000};
};
