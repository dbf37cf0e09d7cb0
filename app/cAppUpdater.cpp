#include "app/cAppUpdater.h"

#include "platform/log/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Sheets.h"
#include "services/VersionFile.h"
#include "services/WebSite.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <optional>

using korv::platform::Log;
using korv::services::PublishedVersion;
using korv::services::VersionFile;

namespace {

const QString kFailed = QStringLiteral("failed to read");

bool isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https");
}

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
    if (binder.bind("btnCloseApplicationVersion", close))
        connect(close, &QAbstractButton::clicked, this, [this, close] { closeApplicationVersionSheetObjC(close); });
}

void cAppUpdater::setTrustedCertificates(const QList<QSslCertificate>& certificates)
{
    m_trusted = certificates;
    // Connections kept from earlier checks keep the trust they were made with.
    if (m_network)
        m_network->clearConnectionCache();
}

void cAppUpdater::setTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
}

QNetworkAccessManager& cAppUpdater::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

void cAppUpdater::getAppVersion(int build)
{
    const QUrl url = korv::services::WebSite::page(QStringLiteral("/version/Korvalume.txt"));
    if (!isHttps(url)) {
        Log::line(kFailed);
        Q_EMIT checkEnded();
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(int(m_timeout.count()));
    if (!m_trusted.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(m_trusted);
        request.setSslConfiguration(tls);
    }

    QNetworkReply* reply = network().get(request);
    // The transfer time-out only catches a stall; a server that trickles bytes meets the deadline.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_timeout);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > VersionFile::kMaximumSize || total > VersionFile::kMaximumSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, build] {
        reply->deleteLater();
        answered(*reply, build);
        Q_EMIT checkEnded();
    });
}

void cAppUpdater::answered(QNetworkReply& reply, int build)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply.read(VersionFile::kMaximumSize + 1);
    if (reply.error() != QNetworkReply::NoError || status < 200 || status > 299 || !isHttps(reply.url())
        || body.isEmpty() || body.size() > VersionFile::kMaximumSize) {
        Log::line(kFailed);
        return;
    }
    QString problem;
    const std::optional<PublishedVersion> published = VersionFile::parse(body, &problem);
    if (!published) {
        Log::line(QStringLiteral("Mgr throws an exception: %1").arg(problem));
        return;
    }
    const QString notice = VersionFile::notice(*published, build);
    if (notice.isEmpty())
        return;
    korv::platform::Sheets::begin(wwApplicationVersionWindow, wwMainWindow, [](int) {});
    korv::platform::setStringValue(tfNewApplicationVersion, notice);
}

void cAppUpdater::closeApplicationVersionSheetObjC(QObject*)
{
    korv::platform::Sheets::end(wwApplicationVersionWindow, QDialog::Accepted);
}
