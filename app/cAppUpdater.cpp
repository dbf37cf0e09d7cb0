/*
 * Runs an update check on request: getAppVersion asks the web-site service for the version page's
 * address and starts a BoundedHttpsGet, owned by this object, with the version file's size limit
 * and the certificates and timeout set beforehand, then returns. When the request finishes, its
 * handler hands the body or the problem to answered and then emits checkEnded, so any answer() or
 * sheet comes first. answered turns the reply into a failure message, an up-to-date message or the
 * update sheet, the sheet built from the outlets that bindOutlets took.
 */
#include "app/cAppUpdater.h"

#include "app/BoundedHttpsGet.h"

#include "platform/log/Log.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Sheets.h"
#include "services/VersionFile.h"
#include "services/WebSite.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

#include <optional>

using korv::platform::Log;
using korv::services::PublishedVersion;
using korv::services::VersionFile;

namespace {

const QString kFailed = QStringLiteral("failed to read");
const QString kTitle = QStringLiteral("Check for updates");

}  // namespace

cAppUpdater::cAppUpdater(QObject* parent)
    : QObject(parent)
{ }

cAppUpdater::~cAppUpdater() = default;

int cAppUpdater::runningBuild()
{
    return KORV_BUILD_NUMBER;
}

void cAppUpdater::bindOutlets(korv::platform::OutletBinder& binder)
{
    binder.bind("wwMainWindow", wwMainWindow);
    binder.bind("wwApplicationVersionWindow", wwApplicationVersionWindow);
    binder.bind("tfNewApplicationVersion", tfNewApplicationVersion);
    QAbstractButton* close = nullptr;
    // The close button is wired only when bind reports it was found; without it nothing ends the
    // sheet here.
    if (binder.bind("btnCloseApplicationVersion", close))
        connect(close, &QAbstractButton::clicked, this, [this, close] { closeApplicationVersionSheetObjC(close); });
}

void cAppUpdater::setTrustedCertificates(const QList<QSslCertificate>& certificates)
{
    // Read when a check starts, so a change affects only checks started afterwards.
    m_trusted = certificates;
}

void cAppUpdater::setTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
}

void cAppUpdater::getAppVersion(int build)
{
    const QUrl url = korv::services::WebSite::page(QStringLiteral("/version/Korvalume.txt"));
    auto* request = new BoundedHttpsGet(this);
    connect(request, &BoundedHttpsGet::finished, this, [this, request, build](const QByteArray& body,
                                                                             const QString& problem) {
        // Deleted later rather than at once, because the request is still emitting finished when
        // this runs.
        request->deleteLater();
        answered(body, problem, build);
        Q_EMIT checkEnded();
    });
    request->get(url, VersionFile::kMaximumSize, m_trusted, m_timeout);
}

void cAppUpdater::answered(const QByteArray& body, const QString& problem, int build)
{
    const auto failed = [this](const QString& reason) {
        Q_EMIT answer(kTitle, QStringLiteral("Could not check for updates: %1.").arg(reason));
    };
    // A transport problem wins; an empty body without one also fails, e.g. "Could not check for
    // updates: the answer was empty."
    if (!problem.isEmpty() || body.isEmpty()) {
        Log::line(kFailed);
        failed(problem.isEmpty() ? QStringLiteral("the answer was empty") : problem);
        return;
    }
    QString why;
    // On failure parse leaves the reason in why, which is both logged and shown.
    const std::optional<PublishedVersion> published = VersionFile::parse(body, &why);
    if (!published) {
        Log::line(QStringLiteral("Mgr throws an exception: %1").arg(why));
        failed(why);
        return;
    }
    const QString notice = VersionFile::notice(*published, build);
    // An empty notice is taken to mean no newer build, and the person is told the build that was
    // checked against.
    if (notice.isEmpty()) {
        Q_EMIT answer(kTitle, QStringLiteral("Korvalume is up to date (build %1).").arg(build));
        return;
    }
    // The notice goes into the sheet's text field; the sheet has no second label, and its result
    // is ignored.
    korv::platform::AnswerSheet::show({wwApplicationVersionWindow, tfNewApplicationVersion, nullptr}, wwMainWindow,
                                      notice, QString(), [](int) {});
}

void cAppUpdater::closeApplicationVersionSheetObjC(QObject*)
{
    korv::platform::Sheets::end(wwApplicationVersionWindow, QDialog::Accepted);
}
