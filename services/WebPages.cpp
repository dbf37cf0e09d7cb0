/*
 * Resolves each Help-menu page from its own user-default setting through pageSetting, which
 * accepts only a strict https address with a host. An empty or refused setting falls back to a
 * path on the web host from WebSite.
 */
#include "services/WebPages.h"

#include "platform/log/Log.h"
#include "platform/ui/UserDefaults.h"
#include "services/WebSite.h"

namespace korv::services {

const QString WebPages::kReviewKey = QStringLiteral("ReviewPage");
const QString WebPages::kSupportKey = QStringLiteral("SupportPage");
const QString WebPages::kTessvikImgKey = QStringLiteral("TessvikImgPage");
const QString WebPages::kFeedbackKey = QStringLiteral("FeedbackPage");
const QString WebPages::kHomeKey = QStringLiteral("HomePage");

namespace {

// A setting can hold anything; the browser is handed secure web addresses only.
QUrl pageSetting(const QString& key, const QString& defaultPath)
{
    const QString text = korv::platform::UserDefaults::standard().stringForKey(key);
    if (!text.isEmpty()) {
        // StrictMode makes QUrl refuse text with invalid characters instead of quietly correcting
        // it, so such a setting fails isValid.
        const QUrl url(text, QUrl::StrictMode);
        // The host check matters because text like "https:page" parses with the https scheme but
        // with no host.
        if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
            return url;
        // Only a non-empty setting that is refused is logged; an empty setting falls back
        // silently.
        korv::platform::Log::line(
            QStringLiteral("The setting %1 is no https address; the maker's page opens instead.").arg(key));
    }
    return WebSite::page(defaultPath);
}

}  // namespace

QUrl WebPages::review()
{
    // WebSite::page joins the host and this text as plain strings, so the "#review" fragment
    // survives into the address.
    return pageSetting(kReviewKey, QStringLiteral("/apps/Korvalume.html#review"));
}
QUrl WebPages::support()
{
    return pageSetting(kSupportKey, QStringLiteral("/docs/Korvalume.html"));
}
QUrl WebPages::tessvikImg()
{
    return pageSetting(kTessvikImgKey, QStringLiteral("/apps/TessvikImg.html"));
}
QUrl WebPages::feedback()
{
    return pageSetting(kFeedbackKey, QStringLiteral("/support/feedback.html"));
}
QUrl WebPages::home()
{
    return pageSetting(kHomeKey, QStringLiteral("/"));
}

}  // namespace korv::services
