/*
 * Maps file-name extensions to type identifiers and back. Picture formats are asked of
 * ImageFormats first, and only then is the small table of other types searched.
 */
#include "platform/imageio/TypeIdentifiers.h"

#include "platform/imageio/ImageFormats.h"

#include <array>

namespace korv::platform {
namespace {

struct Entry {
    const char* extension;
    const char* identifier;
};

// Files that are no pictures; the picture formats are ImageFormats'. The first entry of an
// identifier gives its preferred extension.
constexpr std::array kOtherTypes{
    Entry{"txt", "public.plain-text"},
    Entry{"html", "public.html"},
    Entry{"htm", "public.html"},
    Entry{"css", "public.css"},
    Entry{"zip", "public.zip-archive"},
    Entry{"mov", "com.apple.quicktime-movie"},
    Entry{"mp4", "public.mpeg-4"},
};

}  // namespace

QString TypeIdentifiers::preferredIdentifierForExtension(const QString& extension)
{
    // A picture extension is answered by ImageFormats and never reaches the table.
    const QString picture = ImageFormats::identifierForExtension(extension);
    if (!picture.isEmpty())
        return picture;
    const QString lower = extension.toLower();
    for (const Entry& e : kOtherTypes)
        if (lower == QLatin1String(e.extension))
            return QString::fromLatin1(e.identifier);
    // Lowercasing makes "TXT" give "public.plain-text"; an unknown "xyz" gives "dyn.xyz".
    return QStringLiteral("dyn.") + lower;
}

QString TypeIdentifiers::preferredExtensionForIdentifier(const QString& identifier)
{
    if (ImageFormats::forIdentifier(identifier))
        return ImageFormats::extensionForIdentifier(identifier);
    // The first matching entry wins, so "public.html" gives "html" and not "htm".
    for (const Entry& e : kOtherTypes)
        if (identifier == QLatin1String(e.identifier))
            return QString::fromLatin1(e.extension);
    return {};
}

bool TypeIdentifiers::isImageIdentifier(const QString& identifier)
{
    const ImageFormat* format = ImageFormats::forIdentifier(identifier);
    // Identifiers of the table's other types, and unknown ones, give false.
    return format && format->image;
}

}  // namespace korv::platform
