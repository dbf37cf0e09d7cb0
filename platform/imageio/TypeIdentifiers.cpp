#include "platform/imageio/TypeIdentifiers.h"

#include <array>

namespace korv::platform {
namespace {

struct Entry {
    const char* extension;
    const char* identifier;
    bool image;
};

// The first entry of an identifier gives its preferred extension.
constexpr std::array kTable{
    Entry{"jpg", "public.jpeg", true},
    Entry{"jpeg", "public.jpeg", true},
    Entry{"jpe", "public.jpeg", true},
    Entry{"png", "public.png", true},
    Entry{"tiff", "public.tiff", true},
    Entry{"tif", "public.tiff", true},
    Entry{"gif", "com.compuserve.gif", true},
    Entry{"bmp", "com.microsoft.bmp", true},
    Entry{"jp2", "public.jpeg-2000", true},
    Entry{"j2k", "public.jpeg-2000", true},
    Entry{"jpf", "public.jpeg-2000", true},
    Entry{"heic", "public.heic", true},
    Entry{"heif", "public.heif", true},
    Entry{"webp", "org.webmproject.webp", true},
    Entry{"psd", "com.adobe.photoshop-image", true},
    Entry{"pdf", "com.adobe.pdf", false},
    Entry{"txt", "public.plain-text", false},
    Entry{"html", "public.html", false},
    Entry{"htm", "public.html", false},
    Entry{"css", "public.css", false},
    Entry{"zip", "public.zip-archive", false},
    Entry{"mov", "com.apple.quicktime-movie", false},
    Entry{"mp4", "public.mpeg-4", false},
};

}  // namespace

QString TypeIdentifiers::preferredIdentifierForExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    for (const Entry& e : kTable)
        if (lower == QLatin1String(e.extension))
            return QString::fromLatin1(e.identifier);
    return QStringLiteral("dyn.") + lower;
}

QString TypeIdentifiers::preferredExtensionForIdentifier(const QString& identifier)
{
    for (const Entry& e : kTable)
        if (identifier == QLatin1String(e.identifier))
            return QString::fromLatin1(e.extension);
    return {};
}

bool TypeIdentifiers::isImageIdentifier(const QString& identifier)
{
    for (const Entry& e : kTable)
        if (identifier == QLatin1String(e.identifier))
            return e.image;
    return false;
}

}  // namespace korv::platform
