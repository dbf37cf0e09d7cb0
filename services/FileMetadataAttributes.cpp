/*
 * Answers metadata queries for a path by attribute name. A key must carry kKeyPrefix and name one
 * of the listed attributes. For names in the image set, the value is first read through
 * ImageSource from the picture's EXIF, TIFF, IPTC and top-level properties. Any name left without
 * a value falls back to statx, the file name and the MIME database. Small helpers reduce raw
 * property values to one value, a number, trimmed text or a date, and every unknown value is an
 * invalid QVariant.
 */
#include "services/FileMetadataAttributes.h"

#include "platform/imageio/ImageSource.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "services/cNSStringHandling.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>

using korv::platform::ImageProperties;
using korv::platform::ImageSource;

namespace {

QDateTime dateOf(const struct statx_timestamp& t)
{
    // Nanoseconds are cut to whole milliseconds: tv_sec 10 with tv_nsec 1999999 gives 10001 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

// The first value of a list, the value itself otherwise.
QVariant single(const QVariant& value)
{
    // A list yields its first element, and an empty list yields an invalid value, so number, text
    // and the date readers all see a single value.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        const QVariantList list = value.toList();
        return list.isEmpty() ? QVariant() : list.first();
    }
    return value;
}

QVariant number(const QVariant& value)
{
    const QVariant one = single(value);
    bool ok = false;
    const double n = one.toDouble(&ok);
    if (!ok)
        return {};
    // A whole value becomes an integer and anything else stays a double: "2.0" gives 2, while
    // 0.004 stays 0.004.
    if (n == double(qint64(n)))
        return QVariant(qint64(n));
    return QVariant(n);
}

QVariant text(const QVariant& value)
{
    const QString s = single(value).toString().trimmed();
    // A value that is only blanks counts as absent, so callers such as Description can try another
    // source.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// EXIF dates are local times "yyyy:MM:dd HH:mm:ss".
QVariant exifDate(const QVariant& value)
{
    // The format carries no zone, so the date is local. Any text not matching it exactly gives an
    // invalid value.
    const QDateTime date = QDateTime::fromString(single(value).toString().trimmed(),
                                                 QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? QVariant(date) : QVariant();
}

// "0232" (or its character codes "48 50 51 50") read as "2.3.2"; "0220" as "2.2".
QVariant exifVersion(const QVariant& value)
{
    QString digits = single(value).toString().trimmed();
    // Each space-separated code becomes one character: "48 50 51 50" becomes "0232" before the
    // digit checks.
    if (digits.contains(QLatin1Char(' '))) {
        QString decoded;
        for (const QString& code : digits.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            decoded += QChar(code.toInt());
        digits = decoded;
    }
    if (digits.size() != 4)
        return {};
    for (QChar c : digits)
        if (!c.isDigit())
            return {};
    // toInt drops a leading zero of the major part, and a zero fourth digit is left out: "0300"
    // gives "3.0".
    QString version = QString::number(digits.left(2).toInt()) + QLatin1Char('.') + digits.at(2);
    if (digits.at(3) != QLatin1Char('0'))
        version += QLatin1Char('.') + digits.at(3);
    return version;
}

bool fromImage(const QString& name)
{
    // Names looked up in the picture first. ContentType and ContentCreationDate also have
    // file-system answers, which attribute uses when the picture gives none.
    static const QStringList names{
        QStringLiteral("AcquisitionMake"), QStringLiteral("AcquisitionModel"), QStringLiteral("BitsPerSample"),
        QStringLiteral("ColorSpace"), QStringLiteral("ContentCreationDate"), QStringLiteral("ContentType"),
        QStringLiteral("Creator"), QStringLiteral("Description"), QStringLiteral("EXIFVersion"),
        QStringLiteral("ExposureMode"), QStringLiteral("ExposureTimeSeconds"), QStringLiteral("FlashOnOff"),
        QStringLiteral("FNumber"), QStringLiteral("FocalLength"), QStringLiteral("HasAlphaChannel"),
        QStringLiteral("ISOSpeed"), QStringLiteral("Orientation"), QStringLiteral("PixelCount"),
        QStringLiteral("PixelHeight"), QStringLiteral("PixelWidth"), QStringLiteral("ProfileName"),
        QStringLiteral("RedEyeOnOff"), QStringLiteral("ResolutionHeightDPI"), QStringLiteral("ResolutionWidthDPI"),
        QStringLiteral("WhiteBalance")};
    return names.contains(name);
}

QVariant imageAttribute(const QString& name, const ImageSource& source)
{
    // An unreadable picture gives an invalid value, which sends attribute on to the file-system
    // lookup.
    if (!source.isValid())
        return {};
    const ImageProperties& p = source.properties();
    const auto exif = [&p](const char* key) { return p.groupValue(ImageProperties::kExif, QLatin1String(key)); };
    const auto tiff = [&p](const char* key) { return p.groupValue(ImageProperties::kTIFF, QLatin1String(key)); };

    if (name == QLatin1String("AcquisitionMake"))
        return text(tiff("Make"));
    if (name == QLatin1String("AcquisitionModel"))
        return text(tiff("Model"));
    if (name == QLatin1String("BitsPerSample"))
        return number(p.value(QStringLiteral("Depth")));
    if (name == QLatin1String("ColorSpace"))
        return text(p.value(QStringLiteral("ColorModel")));
    if (name == QLatin1String("ContentCreationDate"))
        return exifDate(exif("DateTimeOriginal"));
    if (name == QLatin1String("ContentType"))
        return source.typeIdentifier();
    if (name == QLatin1String("Creator"))
        return text(tiff("Software"));
    if (name == QLatin1String("Description")) {
        // The TIFF ImageDescription is tried first, and the IPTC caption only when it is absent or
        // blank.
        const QVariant description = text(tiff("ImageDescription"));
        return description.isValid() ? description
                                     : text(p.groupValue(ImageProperties::kIPTC, QStringLiteral("CaptionAbstract")));
    }
    if (name == QLatin1String("EXIFVersion"))
        return exifVersion(exif("ExifVersion"));
    if (name == QLatin1String("ExposureMode"))
        return number(exif("ExposureMode"));
    if (name == QLatin1String("ExposureTimeSeconds"))
        return number(exif("ExposureTime"));
    if (name == QLatin1String("FlashOnOff") || name == QLatin1String("RedEyeOnOff")) {
        const QVariant flash = number(exif("Flash"));
        if (!flash.isValid())
            return {};
        // One EXIF Flash number serves both names by testing different bits: 65 (0x41) gives true
        // for both, and 16 gives false for both.
        const qint64 mask = name == QLatin1String("FlashOnOff") ? 0x01 : 0x40;
        return QVariant((flash.toLongLong() & mask) != 0);
    }
    if (name == QLatin1String("FNumber"))
        return number(exif("FNumber"));
    if (name == QLatin1String("FocalLength"))
        return number(exif("FocalLength"));
    if (name == QLatin1String("HasAlphaChannel")) {
        const QVariant alpha = p.value(QStringLiteral("HasAlpha"));
        return alpha.isValid() ? QVariant(alpha.toBool()) : QVariant();
    }
    if (name == QLatin1String("ISOSpeed")) {
        const QVariant iso = number(exif("ISOSpeedRatings"));
        // ISOSpeedRatings, or its first element when it is a list, is tried before
        // PhotographicSensitivity.
        return iso.isValid() ? iso : number(exif("PhotographicSensitivity"));
    }
    // 0 for a picture that is at least as wide as high, 1 for an upright one.
    if (name == QLatin1String("Orientation"))
        return QVariant(qint64(source.uprightHeight() > source.uprightWidth() ? 1 : 0));
    if (name == QLatin1String("PixelCount"))
        return QVariant(qint64(source.storedWidth()) * source.storedHeight());
    if (name == QLatin1String("PixelHeight"))
        return QVariant(qint64(source.storedHeight()));
    if (name == QLatin1String("PixelWidth"))
        return QVariant(qint64(source.storedWidth()));
    if (name == QLatin1String("ProfileName"))
        return text(p.value(QStringLiteral("ProfileName")));
    if (name == QLatin1String("ResolutionHeightDPI"))
        return number(p.value(QStringLiteral("DPIHeight")));
    if (name == QLatin1String("ResolutionWidthDPI"))
        return number(p.value(QStringLiteral("DPIWidth")));
    if (name == QLatin1String("WhiteBalance"))
        return number(exif("WhiteBalance"));
    return {};
}

QVariant fileSystemAttribute(const QString& name, const QString& path)
{
    struct statx stx {};
    // Flags 0 make statx follow a symbolic link to its target. A failed call makes every
    // file-system name invalid.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0,
                STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return {};
    const QString fileName = QFileInfo(path).fileName();
    const bool folder = S_ISDIR(stx.stx_mode);

    if (name == QLatin1String("DisplayName") || name == QLatin1String("FSName"))
        return fileName;
    if (name == QLatin1String("ContentModificationDate") || name == QLatin1String("FSContentChangeDate"))
        return dateOf(stx.stx_mtime);
    // A birth time is reported only when the file system filled it in, which the stx_mask bit
    // shows.
    if (name == QLatin1String("FSCreationDate"))
        return (stx.stx_mask & STATX_BTIME) ? QVariant(dateOf(stx.stx_btime)) : QVariant();
    if (name == QLatin1String("LastUsedDate"))
        return dateOf(stx.stx_atime);
    // Only a leading dot in the file name counts as invisible.
    if (name == QLatin1String("FSInvisible"))
        return fileName.startsWith(QLatin1Char('.'));
    if (name == QLatin1String("FSIsExtensionHidden") || name == QLatin1String("FSIsStationery")
        || name == QLatin1String("FSHasCustomIcon"))
        return false;
    if (name == QLatin1String("FSFinderFlags") || name == QLatin1String("FSLabel"))
        return QVariant(qint64(0));
    if (name == QLatin1String("FSNodeCount")) {
        if (!folder)
            return {};
        // Hidden and system entries are counted, but "." and ".." are not. A file that is not a
        // folder has no count.
        return QVariant(qint64(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot).size()));
    }
    if (name == QLatin1String("FSOwnerGroupID"))
        return QVariant(qint64(stx.stx_gid));
    if (name == QLatin1String("FSOwnerUserID"))
        return QVariant(qint64(stx.stx_uid));
    if (name == QLatin1String("FSSize"))
        return folder ? QVariant() : QVariant(qint64(stx.stx_size));
    if (name == QLatin1String("Kind")) {
        // The MIME type's comment, a readable kind, is guessed from the name and contents.
        const QString comment = QMimeDatabase().mimeTypeForFile(path).comment();
        return comment.isEmpty() ? QVariant() : QVariant(comment);
    }
    if (name == QLatin1String("ContentType")) {
        // A folder gets "public.folder", and a file with no extension gets "public.data". Other
        // files get the platform's identifier for their extension.
        if (folder)
            return QStringLiteral("public.folder");
        const QString extension = cNSStringHandling::pathExtension(fileName);
        return extension.isEmpty() ? QStringLiteral("public.data")
                                   : korv::platform::TypeIdentifiers::preferredIdentifierForExtension(extension);
    }
    if (name == QLatin1String("ContentCreationDate"))
        return (stx.stx_mask & STATX_BTIME) ? QVariant(dateOf(stx.stx_btime)) : QVariant();
    // FSCreatorCode and FSTypeCode are listed names that no branch handles, so they end here as
    // invalid.
    return {};
}

}  // namespace

// Every name attribute accepts. A name outside this list gives an invalid value even if a lookup
// branch exists for it.
const QStringList& FileMetadataAttributes::attributeNames()
{
    static const QStringList names{
        QStringLiteral("AcquisitionMake"),     QStringLiteral("AcquisitionModel"),
        QStringLiteral("BitsPerSample"),       QStringLiteral("ColorSpace"),
        QStringLiteral("ContentCreationDate"), QStringLiteral("ContentModificationDate"),
        QStringLiteral("ContentType"),         QStringLiteral("Creator"),
        QStringLiteral("Description"),         QStringLiteral("DisplayName"),
        QStringLiteral("EXIFVersion"),         QStringLiteral("ExposureMode"),
        QStringLiteral("ExposureTimeSeconds"), QStringLiteral("FlashOnOff"),
        QStringLiteral("FNumber"),             QStringLiteral("FocalLength"),
        QStringLiteral("FSContentChangeDate"), QStringLiteral("FSCreationDate"),
        QStringLiteral("FSCreatorCode"),       QStringLiteral("FSFinderFlags"),
        QStringLiteral("FSHasCustomIcon"),     QStringLiteral("FSInvisible"),
        QStringLiteral("FSIsExtensionHidden"), QStringLiteral("FSIsStationery"),
        QStringLiteral("FSLabel"),             QStringLiteral("FSName"),
        QStringLiteral("FSNodeCount"),         QStringLiteral("FSOwnerGroupID"),
        QStringLiteral("FSOwnerUserID"),       QStringLiteral("FSSize"),
        QStringLiteral("FSTypeCode"),          QStringLiteral("HasAlphaChannel"),
        QStringLiteral("ISOSpeed"),            QStringLiteral("Kind"),
        QStringLiteral("LastUsedDate"),        QStringLiteral("Orientation"),
        QStringLiteral("PixelCount"),          QStringLiteral("PixelHeight"),
        QStringLiteral("PixelWidth"),          QStringLiteral("ProfileName"),
        QStringLiteral("RedEyeOnOff"),         QStringLiteral("ResolutionHeightDPI"),
        QStringLiteral("ResolutionWidthDPI"),  QStringLiteral("WhiteBalance"),
    };
    return names;
}

QVariant FileMetadataReader::attribute(const QString& path, const QString& key) const
{
    if (path.isEmpty() || !key.startsWith(kKeyPrefix))
        return {};
    // The name is the key with kKeyPrefix removed, and it is matched exactly against the list.
    const QString name = key.mid(kKeyPrefix.size());
    if (!attributeNames().contains(name) || !QFileInfo::exists(path))
        return {};
    // Folders skip the image read, and every other path in the image set is opened as a picture.
    if (fromImage(name) && !QFileInfo(path).isDir()) {
        const ImageSource source(path);
        const QVariant value = imageAttribute(name, source);
        // An invalid picture value falls through to the file system rather than ending the lookup.
        if (value.isValid())
            return value;
    }
    // Files that are not images, and photos without a date taken, still have a type and a
    // creation date of their own.
    return fileSystemAttribute(name, path);
}
