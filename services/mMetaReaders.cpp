// Single values of an image file, read from its header and metadata without decoding pixels.
#include "services/mMeta.h"

#include "platform/color/IccProfile.h"
#include "platform/imageio/ImageProperties.h"

#include <QFileInfo>

#include <algorithm>
#include <initializer_list>

using korv::platform::IccProfile;
using korv::platform::ImageProperties;

namespace {

// commentOrDate compares its which argument with this exact text; any other text, including an
// empty one, selects the date taken.
const QString kCommentLabel = QStringLiteral("EXIF User Comment");

// The extension test of the single-value readers: the extension contained, ignoring case, in
// one of the entries, so a part of one ("jp") passes as well.
bool extensionPasses(const QString& path, std::initializer_list<const char*> entries)
{
    // suffix() is the text after the last dot, so "a.tar.JPG" gives "JPG", which passes against
    // "jpg" because case is ignored; a name without a dot gives an empty suffix and is rejected.
    const QString extension = QFileInfo(path).suffix();
    if (extension.isEmpty())
        return false;
    for (const char* entry : entries)
        if (QString::fromLatin1(entry).contains(extension, Qt::CaseInsensitive))
            return true;
    return false;
}

// True when every character is a space, and also for an empty text since both counts are 0; a
// comment of spaces only is therefore returned as empty.
bool isBlank(const QString& text) { return text.count(QLatin1Char(' ')) == text.size(); }

// The comment (which kCommentLabel) or the date taken; with fallbacks, an entry that is there but
// empty gives way to its IPTC counterpart.
QString commentOrDate(const ImageProperties& properties, const QString& which, bool fallbacks)
{
    // A missing group converts to an empty map, so its lookups give invalid values and the result
    // is an empty text.
    const QVariantMap exif = properties.value(ImageProperties::kExif).toMap();
    const QVariantMap iptc = properties.value(ImageProperties::kIPTC).toMap();
    if (which == kCommentLabel) {
        QVariant comment = exif.value(QStringLiteral("UserComment"));
        // The IPTC caption replaces the comment only when the EXIF entry exists and reads as
        // empty; an absent entry is not replaced.
        if (fallbacks && comment.isValid() && comment.toString().isEmpty())
            comment = iptc.value(QStringLiteral("CaptionAbstract"));
        const QString text = comment.toString();
        return isBlank(text) ? QString() : text;
    }
    // The date follows the same fallback rule, but no blank test is applied to it.
    QVariant date = exif.value(QStringLiteral("DateTimeOriginal"));
    if (fallbacks && date.isValid() && date.toString().isEmpty())
        date = iptc.value(QStringLiteral("TimeCreated"));
    return date.toString();
}

}  // namespace

// A source is handed out only when it opened as valid, so callers test for null instead of
// validity.
std::unique_ptr<mMeta::ImageSource> mMeta::getMyImageSource(const QString& path) const
{
    auto source = std::make_unique<ImageSource>(path);
    return source->isValid() ? std::move(source) : nullptr;
}

// Reads width, then height, and stops at the first missing key, so the list holds both values, the
// width alone or nothing; a missing width gives an empty list even when a height exists.
QList<int> mMeta::hGetPixelFormatFromSource(const ImageSource& source) const
{
    QList<int> size;
    for (const char* key : {"PixelWidth", "PixelHeight"}) {
        const QVariant value = source.properties().value(QLatin1String(key));
        if (!value.isValid())
            break;
        size << value.toInt();
    }
    return size;
}

// Owns the source it is given, which is destroyed on return; no extension test is made and no IPTC
// fallbacks are used, unlike hGetExifUc.
QString mMeta::hGetExifUcFromSource(std::unique_ptr<ImageSource> source, const QString& which) const
{
    if (!source || !source->isValid())
        return {};
    return commentOrDate(source->properties(), which, false);
}

QString mMeta::hGetExifUc(const QString& path, const QString& which) const
{
    // The extension test comes before any file is opened; png passes here but not in hGetSomeIPTC.
    if (!extensionPasses(path, {"png", "jpg", "jpeg", "tif", "tiff", "heic"}))
        return {};
    const ImageSource source(path);
    if (!source.isValid() || !source.properties().values().contains(ImageProperties::kExif))
        return {};
    // Fallbacks on: an EXIF comment or date that is there but empty is replaced by the IPTC
    // caption or creation time.
    return commentOrDate(source.properties(), which, true);
}

QString mMeta::hGetSomeIPTC(const QString& path, const QString& label)
{
    // The label must equal a first entry exactly, case included; the second entry is the key read
    // from the IPTC group.
    static const std::pair<const char*, const char*> labels[] = {
        {"IPTC Creator Title", "BylineTitle"},
        {"IPTC Caption", "CaptionAbstract"},
        {"IPTC Keyword", "Keywords"},
        {"IPTC City", "City"},
        {"IPTC Caption Writer", "WriterEditor"},
        {"IPTC Copyrights", "CopyrightNotice"},
        {"IPTC Country", "CountryPrimaryLocationName"},
        {"IPTC Credits", "Credit"},
        {"IPTC Headline", "Headline"},
        {"IPTC Subject Code", "SubjectReference"},
        {"IPTC State Province", "ProvinceState"},
    };
    if (!extensionPasses(path, {"jpg", "jpeg", "tif", "tiff", "heic"}))
        return {};
    const auto row = std::find_if(std::begin(labels), std::end(labels),
                                  [&](const auto& entry) { return label == QLatin1String(entry.first); });
    // An unknown label returns empty without opening the file.
    if (row == std::end(labels))
        return {};
    const ImageSource source(path);
    const QVariant value = source.properties().groupValue(ImageProperties::kIPTC, QLatin1String(row->second));
    const QStringList items = value.toStringList();
    // The first row, the creator title, keeps only the first item; every other row joins all
    // items, so keywords ["sea", "sun"] become "sea; sun". The result also stays in
    // myIPTCKeyValue, which the early returns above leave unchanged.
    myIPTCKeyValue = row == std::begin(labels) ? items.value(0) : items.join(QStringLiteral("; "));
    return myIPTCKeyValue;
}

// The embedded profile name wins; otherwise Gray and RGB models map to the names of the generic
// grey and sRGB profiles, and any other model text, possibly empty, is returned as it is.
QString mMeta::hGetColorProfile(const QString& path) const
{
    const ImageSource source(path);
    if (!source.isValid())
        return {};
    const ImageProperties& properties = source.properties();
    const QString embedded = properties.value(QStringLiteral("ProfileName")).toString();
    if (!embedded.isEmpty())
        return embedded;
    const QString model = properties.value(QStringLiteral("ColorModel")).toString();
    if (model == QLatin1String("Gray")) {
        // Built once, on the first grey image without an embedded name, and reused by later calls.
        static const QString grey = IccProfile::genericGray().name();
        return grey;
    }
    if (model == QLatin1String("RGB")) {
        static const QString rgb = IccProfile::sRGB().name();
        return rgb;
    }
    return model;
}

QStringList mMeta::hGetPixelFormat(const QString& path) const
{
    const ImageSource source(path);
    // Always two strings, made from the upright width and height.
    return {QString::number(source.uprightWidth()), QString::number(source.uprightHeight())};
}
