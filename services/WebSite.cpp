/*
 * Builds the maker's web addresses from the host setting. page joins the host and a path as text,
 * so host strips any final slashes to keep a single "/" between them.
 */
#include "services/WebSite.h"

#include "platform/ui/UserDefaults.h"

using korv::platform::UserDefaults;

namespace korv::services {

const QString WebSite::kHostKey = QStringLiteral("WebHost");
const QString WebSite::kStampwellProductPageKey = QStringLiteral("StampwellProductPage");

namespace {

const QString kDefaultHost = QStringLiteral("https://www.tessvikapp.com");

}  // namespace

QString WebSite::host()
{
    QString host = UserDefaults::standard().stringForKey(kHostKey);
    if (host.isEmpty())
        host = kDefaultHost;
    // Every final "/" goes, so a host stored ending in "//" still joins with "/docs/..." into one
    // slash.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

QUrl WebSite::page(const QString& path) { return QUrl(host() + path); }

QUrl WebSite::stampwellProductPage()
{
    const QString page = UserDefaults::standard().stringForKey(kStampwellProductPageKey);
    // This setting is taken as stored, with no scheme or host check; only an empty one falls back
    // to the path on the host.
    return page.isEmpty() ? WebSite::page(QStringLiteral("/apps/Stampwell.html")) : QUrl(page);
}

QUrl WebSite::stampwellDocumentation() { return page(QStringLiteral("/docs/Stampwell.html")); }

}  // namespace korv::services
