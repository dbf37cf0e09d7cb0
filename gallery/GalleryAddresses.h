#pragma once

#include <QString>

#include <span>

namespace korv::gallery {

// The outside addresses a gallery page names, each host a user setting with its default.
struct AddressSetting {
    const char* key;           // the user default
    const char* defaultValue;  // when the setting is missing or empty
};

// The jQuery host ("GalleryJQueryHost", empty: the gallery's own copy) and the web-font host
// ("GalleryWebFontHost"). The maker's host is the program's web site ("WebHost").
std::span<const AddressSetting> addressSettings();

struct GalleryAddresses {
    QString jQueryHost;  // empty: the pages load "QVlmlightbox/jquery.min.js"
    QString fontHost;
    QString makerHost;   // an address such as "https://www.tessvikapp.com" or a bare host

    // The settings as they stand now.
    static GalleryAddresses fromSettings();

    // The gallery's own copy, or "https://" + host + "/ajax/libs/jquery/1.9.1/jquery.min.js".
    QString jQueryAddress() const;
    // "https://" + font host + "/css?family=" + family + ":300,400,500,700,900".
    QString fontAddress(const QString& family) const;
    // The maker's home page: "https://" in the grid layout, "http://" in the float layout.
    QString homePage(bool grid) const;
    // The maker's domain (its host without "www."), which opens the pages' comments.
    QString commentMark() const;
};

}  // namespace korv::gallery
