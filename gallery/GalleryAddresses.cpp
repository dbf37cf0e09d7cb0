/*
 * Reads the gallery's outside hosts from the user defaults, trimmed and stripped of trailing
 * slashes, and falls back to each default when the setting is empty. The builders reduce every
 * host to host[:port] before adding a fixed scheme and path, so a full address and a bare host
 * name give the same result.
 */
#include "gallery/GalleryAddresses.h"

#include "platform/ui/UserDefaults.h"
#include "services/WebSite.h"

#include <QUrl>

#include <array>

namespace korv::gallery {
namespace {

// fromSettings reads these by position: index 0 is the jQuery host and index 1 the font host.
constexpr std::array<AddressSetting, 2> kAddressSettings{{
    {"GalleryJQueryHost", ""},
    {"GalleryWebFontHost", "fonts.googleapis.com"},
}};

QString setting(const AddressSetting& entry)
{
    QString value =
        korv::platform::UserDefaults::standard().stringForKey(QLatin1String(entry.key)).trimmed();
    // "host//" becomes "host".
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    // Empty after trimming and stripping: the default, which for jQuery is empty.
    return value.isEmpty() ? QLatin1String(entry.defaultValue) : value;
}

// The host (with its port, if any) of an address or of a bare host name.
QString hostOf(const QString& address)
{
    // fromUserInput also accepts a bare host name; when no host can be parsed, the text is used as
    // it stands.
    const QUrl url = QUrl::fromUserInput(address);
    if (url.host().isEmpty())
        return address;
    const QString host = url.host(QUrl::FullyEncoded);
    // port() is negative when the address names no port; an address with port 8443 keeps ":8443".
    return url.port() < 0 ? host : host + QLatin1Char(':') + QString::number(url.port());
}

}  // namespace

std::span<const AddressSetting> addressSettings() { return kAddressSettings; }

GalleryAddresses GalleryAddresses::fromSettings()
{
    return {setting(kAddressSettings[0]), setting(kAddressSettings[1]), korv::services::WebSite::host()};
}

QString GalleryAddresses::jQueryAddress() const
{
    if (jQueryHost.isEmpty())
        return QStringLiteral("QVlmlightbox/jquery.min.js");
    // Only the host comes from the setting; the path and the jQuery version are fixed.
    return QStringLiteral("https://") + hostOf(jQueryHost) + QStringLiteral("/ajax/libs/jquery/1.9.1/jquery.min.js");
}

QString GalleryAddresses::fontAddress(const QString& family) const
{
    return QStringLiteral("https://") + hostOf(fontHost) + QStringLiteral("/css?family=") + family
           + QStringLiteral(":300,400,500,700,900");
}

QString GalleryAddresses::homePage(bool grid) const
{
    return (grid ? QStringLiteral("https://") : QStringLiteral("http://")) + hostOf(makerHost);
}

QString GalleryAddresses::commentMark() const
{
    QString host = QUrl::fromUserInput(makerHost).host();
    if (host.isEmpty())
        host = makerHost;
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

}  // namespace korv::gallery
