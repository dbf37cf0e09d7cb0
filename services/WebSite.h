#pragma once

#include <QString>
#include <QUrl>

namespace korv::services {

// Addresses on the maker's web site. The host is a setting (user default "WebHost", an
// address such as "https://www.tessvikapp.com"); pages are paths on it. The Stampwell product
// page is a setting of its own ("StampwellProductPage"), a full address.
class WebSite {
public:
    static const QString kHostKey;
    static const QString kStampwellProductPageKey;

    // The host without a final "/".
    static QString host();
    // The page at the path (which begins with "/") on the host.
    static QUrl page(const QString& path);
    static QUrl stampwellProductPage();
    static QUrl stampwellDocumentation();
};

}  // namespace korv::services
