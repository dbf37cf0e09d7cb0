#include "platform/imageio/MetadataWriter.h"

#include "platform/imageio/Exiv2Messages.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/PictureData.h"
#include "platform/imageio/UserComment.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/FileDescriptor.h"

#include <exiv2/exiv2.hpp>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {
namespace {

const char kUtf8Marker[] = "\x1b%G";
const char kUsageTermsName[] = "RightsUsageTerms";
const char kUsageTermsKey[] = "Xmp.xmpRights.UsageTerms";
const char kCommentKey[] = "Exif.Photo.UserComment";

// The "{IPTC}" names the writer takes and their IIM datasets.
constexpr std::pair<const char*, const char*> kIptcDatasets[] = {
    {"ObjectName", "Iptc.Application2.ObjectName"},
    {"Keywords", "Iptc.Application2.Keywords"},
    {"CaptionAbstract", "Iptc.Application2.Caption"},
    {"Headline", "Iptc.Application2.Headline"},
    {"CopyrightNotice", "Iptc.Application2.Copyright"},
    {"Byline", "Iptc.Application2.Byline"},
    {"BylineTitle", "Iptc.Application2.BylineTitle"},
    {"Source", "Iptc.Application2.Source"},
};

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

std::optional<std::string> datasetKey(const QString& name)
{
    for (const auto& [entry, key] : kIptcDatasets)
        if (name == QLatin1String(entry))
            return std::string(key);
    return std::nullopt;
}

// What identifies the file that was read, so that a change made meanwhile is noticed.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;

    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The whole file, read without following a link at its name.
std::optional<QByteArray> readRegularFile(const QString& path, Stamp* stamp, QString* error)
{
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        fail(error, errno == ELOOP ? QStringLiteral("the photo's name is a link")
                                   : QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fail(error, QStringLiteral("the photo's name is not a regular file"));
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            fail(error, got == 0 ? QStringLiteral("the file got shorter while it was read")
                                 : QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        done += got;
    }
    *stamp = stampOf(st);
    return bytes;
}

bool isUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

// The block is about to be marked UTF-8: texts it held in another character set are turned
// into UTF-8, read as Latin-1 (what IIM means without a marker).
void carryOverAsUtf8(Exiv2::IptcData& iptc)
{
    const auto marker = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
    if (marker != iptc.end() && marker->toString() == kUtf8Marker)
        return;
    for (Exiv2::Iptcdatum& dataset : iptc) {
        if (dataset.recordName() != "Application2" || dataset.typeId() != Exiv2::string)
            continue;
        const std::string text = dataset.toString();
        if (!isUtf8(text))
            dataset.setValue(QString::fromLatin1(text.data(), qsizetype(text.size())).toStdString());
    }
}

void replaceDatasets(Exiv2::IptcData& iptc, const std::string& key, const QStringList& values)
{
    for (auto it = iptc.begin(); it != iptc.end();)
        it = it->key() == key ? iptc.erase(it) : it + 1;
    const Exiv2::IptcKey iptcKey(key);
    for (const QString& value : values) {
        Exiv2::StringValue text(value.toStdString());
        iptc.add(iptcKey, &text);
    }
}

Exiv2::LangAltValue usageTerms(const QString& text)
{
    Exiv2::LangAltValue value;
    value.read("lang=x-default " + text.toStdString());
    return value;
}

// Puts the changes into the parsed file. False when a name is not one the writer knows.
bool apply(Exiv2::Image& image, const MetadataChanges& changes, const QString& path, QString* error)
{
    if (changes.userComment) {
        // Stored in the byte order the EXIF is written in (Exiv2 writes a PNG's little-endian):
        // Exiv2 would otherwise convert it as UCS-2, which has no room for characters beyond the
        // first Unicode plane.
        const bool bigEndian = image.byteOrder() == Exiv2::bigEndian && image.mimeType() != "image/png";
        const Exiv2::ByteOrder order = bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
        const QByteArray stored = UserComment::encode(*changes.userComment, bigEndian);
        Exiv2::CommentValue comment;
        comment.read(reinterpret_cast<const Exiv2::byte*>(stored.constData()), long(stored.size()), order);
        image.exifData()[kCommentKey].setValue(&comment);
    }
    bool iptcChanges = false;
    bool xmpChanges = false;
    for (const auto& [name, values] : changes.iptc) {
        if (name == QLatin1String(kUsageTermsName)) {
            xmpChanges = true;
            continue;
        }
        if (!datasetKey(name))
            return fail(error, QStringLiteral("%1 is no IPTC entry this program writes").arg(name));
        iptcChanges = true;
    }
    if (iptcChanges) {
        Exiv2::IptcData& iptc = image.iptcData();
        carryOverAsUtf8(iptc);
        iptc["Iptc.Envelope.CharacterSet"] = std::string(kUtf8Marker);
        for (const auto& [name, values] : changes.iptc)
            if (const std::optional<std::string> key = datasetKey(name))
                replaceDatasets(iptc, *key, values);
    }
    if (!xmpChanges) {
        // Untouched, the packet is written back exactly as it was read.
        image.writeXmpFromPacket(true);
        return true;
    }
    Exiv2::XmpData& xmp = image.xmpData();
    if (!image.xmpPacket().empty() && xmp.empty())
        Log::line(QStringLiteral("%1: XMP packet dropped, it cannot be read").arg(QFileInfo(path).fileName()));
    for (const auto& [name, values] : changes.iptc) {
        if (name != QLatin1String(kUsageTermsName))
            continue;
        const auto old = xmp.findKey(Exiv2::XmpKey(kUsageTermsKey));
        if (old != xmp.end())
            xmp.erase(old);
        if (!values.isEmpty()) {
            const Exiv2::LangAltValue value = usageTerms(values.join(QStringLiteral("; ")));
            xmp.add(Exiv2::XmpKey(kUsageTermsKey), &value);
        }
    }
    image.writeXmpFromPacket(false);
    return true;
}

QByteArray iccOf(Exiv2::Image& image)
{
    if (!image.iccProfileDefined())
        return {};
    const Exiv2::DataBuf* profile = image.iccProfile();
    return QByteArray(reinterpret_cast<const char*>(profile->pData_), qsizetype(profile->size_));
}

// The written file read again: the changed entries hold what was asked and the profile is
// the old one.
bool readsBack(const QByteArray& written, const MetadataChanges& changes, const QByteArray& icc, QString* error)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(written.constData()), long(written.size()));
    if (!image.get())
        return fail(error, QStringLiteral("the written file cannot be read"));
    image->readMetadata();
    if (iccOf(*image) != icc)
        return fail(error, QStringLiteral("the colour profile would change"));
    if (changes.userComment) {
        const Exiv2::ExifData& exif = image->exifData();
        const auto comment = exif.findKey(Exiv2::ExifKey(kCommentKey));
        if (comment == exif.end() || UserComment::textOf(*comment) != *changes.userComment)
            return fail(error, QStringLiteral("the comment does not read back"));
    }
    for (const auto& [name, values] : changes.iptc) {
        QStringList found;
        if (name == QLatin1String(kUsageTermsName)) {
            const Exiv2::XmpData& xmp = image->xmpData();
            const auto terms = xmp.findKey(Exiv2::XmpKey(kUsageTermsKey));
            if (terms != xmp.end())
                found << QString::fromStdString(
                    static_cast<const Exiv2::LangAltValue&>(terms->value()).toString("x-default"));
            if (found != (values.isEmpty() ? QStringList() : QStringList{values.join(QStringLiteral("; "))}))
                return fail(error, QStringLiteral("%1 does not read back").arg(name));
            continue;
        }
        const std::string key = *datasetKey(name);
        for (const Exiv2::Iptcdatum& dataset : image->iptcData())
            if (dataset.key() == key)
                found << QString::fromStdString(dataset.toString());
        if (found != values)
            return fail(error, QStringLiteral("%1 does not read back").arg(name));
    }
    return true;
}

// Exiv2 must take the file for the format its content shows: a camera's raw file begins like a
// TIFF, and Exiv2 would write it as that camera's.
bool exiv2TakesAs(const QByteArray& file, FileFormat format)
{
    const int type = Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte*>(file.constData()),
                                                  long(file.size()));
    switch (format) {
    case FileFormat::Jpeg: return type == Exiv2::ImageType::jpeg;
    case FileFormat::Png: return type == Exiv2::ImageType::png;
    case FileFormat::Tiff: return type == Exiv2::ImageType::tiff;
    default: return false;
    }
}

// Makes the new content of the file in memory, checks it and puts it in place while it is still
// what was read.
bool rewrite(const QString& path, const QByteArray& original, const Stamp& stamp, const MetadataChanges& changes,
             QString* error)
{
    // Only the formats whose pictures PictureData tells apart from their metadata.
    const ImageFormat* format = ImageFormats::ofContent(original);
    if (!format || !PictureData::recognises(original) || !exiv2TakesAs(original, format->format))
        return fail(error, QStringLiteral("the metadata of this type of file cannot change without its picture being "
                                          "encoded again"));
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(original.constData()),
                                           long(original.size()));
    if (!image.get())
        return fail(error, QStringLiteral("the file cannot be read"));
    QStringList unreadable;
    {
        // Exiv2 tells of the parts of a file it cannot read only through its log.
        const Exiv2Messages messages;
        image->readMetadata();
        // The XMP packet is kept as it stands, or its loss is told where it must change.
        for (const QString& line : messages.lines())
            if (!line.contains(QLatin1String("XMP")))
                unreadable << line;
    }
    const QByteArray icc = iccOf(*image);
    if (!apply(*image, changes, path, error))
        return false;
    image->writeMetadata();
    // The new content stays in Exiv2's memory; a photo is not copied once more to be checked.
    Exiv2::BasicIo& io = image->io();
    const QByteArray result =
        QByteArray::fromRawData(reinterpret_cast<const char*>(io.mmap(false)), qsizetype(io.size()));
    QString difference;
    if (!PictureData::same(original, result, &difference))
        return fail(error, QStringLiteral("the picture would change (%1)").arg(difference));
    if (!readsBack(result, changes, icc, error))
        return false;
    struct stat now {};
    if (::lstat(QFile::encodeName(path).constData(), &now) != 0 || !S_ISREG(now.st_mode) || !(stampOf(now) == stamp))
        return fail(error, QStringLiteral("the file changed while its metadata was written"));
    if (!AtomicFile::write(path, result, error))
        return false;
    // What could not be read could not be carried over.
    if (!unreadable.isEmpty())
        Log::line(QStringLiteral("%1: metadata written without what could not be read (%2)")
                      .arg(QFileInfo(path).fileName(), unreadable.first()));
    return true;
}

}  // namespace

bool MetadataWriter::write(const QString& path, const MetadataChanges& changes, QString* error)
{
    ensureExiv2();
    Stamp stamp;
    const std::optional<QByteArray> original = readRegularFile(path, &stamp, error);
    if (!original)
        return false;
    try {
        return rewrite(path, *original, stamp, changes, error);
    } catch (const std::exception& e) {
        return fail(error, QStringLiteral("the metadata cannot be written: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace korv::platform
