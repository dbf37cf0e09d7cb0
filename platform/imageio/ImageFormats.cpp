/*
 * Builds the format table once and answers every lookup by scanning it in table order, so the
 * first matching row wins. Identifier and extension lookups walk each format's types, content
 * recognition tests each format's signatures against the head bytes, and the writing and
 * conversion queries filter the same rows by a type's written flag and whether the format has an
 * output extension. ofFile reads kHeadBytes from the file and hands them to ofContent.
 */
#include "platform/imageio/ImageFormats.h"

#include "platform/paths/InputFile.h"

namespace korv::platform {
namespace {

using Magic = ImageFormat::Magic;
using Metadata = ImageFormat::Metadata;

// Bytes of a literal, the NULs inside it included.
template <size_t N>
Magic at(qsizetype offset, const char (&bytes)[N])
{
    // N - 1 drops the literal's terminating NUL, and building from a pointer and a length keeps
    // NULs inside it: at(0, "MM\0*") gives four bytes, where a plain C-string constructor would
    // stop after two.
    return Magic{offset, QByteArray(bytes, qsizetype(N - 1))};
}

QList<QList<Magic>> heifBrands()
{
    QList<QList<Magic>> signatures;
    // Each brand makes its own two-part signature, "ftyp" at offset 4 and the brand at offset 8,
    // so a head must hold 12 bytes to match.
    for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"})
        signatures.append({at(4, "ftyp"), Magic{8, QByteArray(brand)}});
    return signatures;
}

// In the order the writers and the conversion test their types.
QList<ImageFormat> makeTable()
{
    // The fields of each row follow ImageFormat's member order. The row order decides ties in
    // ofContent and in the identifier and extension lookups.
    return {
        {FileFormat::Png, "png", "image/png", true,
         {{"public.png", {"png"}, true}},
         {{at(0, "\x89PNG\r\n\x1A\n")}},
         "pngload", "pngsave", false, ".png", Metadata::ExifXmp, true, false},
        {FileFormat::Tiff, "tiff", "image/tiff", true,
         {{"public.tiff", {"tiff", "tif"}, true}},
         {{at(0, "II*\0")}, {at(0, "MM\0*")}},
         "tiffload", "tiffsave", false, ".tiff", Metadata::ExifIptcXmp, true, false},
        {FileFormat::Bmp, "bmp", "image/bmp", true,
         // "public.bmp" is the output type the file-type menu's "bmp" names.
         {{"com.microsoft.bmp", {"bmp"}, true}, {"public.bmp", {}, true}},
         {{at(0, "BM")}},
         {}, {}, false, ".bmp", Metadata::None, false, false},
        {FileFormat::Gif, "gif", "image/gif", true,
         {{"com.compuserve.gif", {"gif"}, true}},
         {{at(0, "GIF87a")}, {at(0, "GIF89a")}},
         "gifload", "gifsave", false, ".gif", Metadata::None, false, false},
        {FileFormat::Jpeg, "jpeg", "image/jpeg", true,
         {{"public.jpeg", {"jpg", "jpeg", "jpe"}, true}},
         {{at(0, "\xFF\xD8\xFF")}},
         "jpegload", "jpegsave", true, ".jpg", Metadata::ExifIptcXmp, true, false},
        {FileFormat::Jpeg2000, "jp2", "image/jp2", true,
         // "public.jp2" is the output type the file-type menu's "jp2" names.
         {{"public.jpeg-2000", {"jp2", "j2k", "jpf"}, true}, {"public.jp2", {}, true}},
         {{at(0, "\0\0\0\x0CjP  \r\n\x87\n")}, {at(0, "\xFF\x4F\xFF\x51")}},
         "jp2kload", "jp2ksave", false, ".jp2", Metadata::None, false, false},
        {FileFormat::Heic, "heic", "image/heic", true,
         {{"public.heic", {"heic"}, true}, {"public.heif", {"heif"}, false}},
         heifBrands(),
         "heifload", "heifsave", false, ".heic", Metadata::ExifXmp, false, false},
        {FileFormat::WebP, "webp", "image/webp", true,
         {{"org.webmproject.webp", {"webp"}, false}},
         {{at(0, "RIFF"), at(8, "WEBP")}},
         "webpload", "webpsave", false, {}, Metadata::ExifXmp, false, false},
        {FileFormat::Photoshop, "psd", "image/vnd.adobe.photoshop", true,
         {{"com.adobe.photoshop-image", {"psd"}, false}},
         {},
         {}, {}, false, {}, Metadata::None, false, true},
        {FileFormat::Pdf, "pdf", "application/pdf", false,
         {{"com.adobe.pdf", {"pdf"}, false}},
         {},
         {}, {}, false, {}, Metadata::None, false, true},
    };
}

// Every part must match. A head too short for a part fails instead of being read past its end:
// WebP's "WEBP" at offset 8 needs 12 bytes.
bool holds(QByteArrayView head, const QList<Magic>& signature)
{
    for (const Magic& part : signature)
        if (head.size() < part.offset + part.bytes.size() || head.sliced(part.offset, part.bytes.size()) != part.bytes)
            return false;
    return true;
}

// Exact, case-sensitive comparison. The returned pointers point into the static table and stay
// valid for the program's life. The format pointer is set only on a match.
const ImageFormat::Type* typeForIdentifier(const QString& identifier, const ImageFormat** format = nullptr)
{
    for (const ImageFormat& f : ImageFormats::all())
        for (const ImageFormat::Type& type : f.types)
            if (type.identifier == identifier) {
                if (format)
                    *format = &f;
                return &type;
            }
    return nullptr;
}

const ImageFormat::Type* typeForExtension(const QString& extension, const ImageFormat** format = nullptr)
{
    // The table's extensions are all lower case, so "JPG" is lowered to "jpg" and finds JPEG.
    const QString lower = extension.toLower();
    for (const ImageFormat& f : ImageFormats::all())
        for (const ImageFormat::Type& type : f.types)
            if (type.extensions.contains(lower)) {
                if (format)
                    *format = &f;
                return &type;
            }
    return nullptr;
}

}  // namespace

const QList<ImageFormat>& ImageFormats::all()
{
    // Built on the first call. The table is never changed afterwards, so pointers handed out into
    // it stay valid.
    static const QList<ImageFormat> table = makeTable();
    return table;
}

const ImageFormat& ImageFormats::of(FileFormat format)
{
    for (const ImageFormat& f : all())
        if (f.format == format)
            return f;
    // Each FileFormat value has a row in the table, so the loop returns before reaching here.
    Q_UNREACHABLE();
}

const ImageFormat* ImageFormats::forIdentifier(const QString& identifier)
{
    const ImageFormat* format = nullptr;
    typeForIdentifier(identifier, &format);
    return format;
}

const ImageFormat* ImageFormats::forExtension(const QString& extension)
{
    const ImageFormat* format = nullptr;
    typeForExtension(extension, &format);
    return format;
}

QString ImageFormats::identifierForExtension(const QString& extension)
{
    const ImageFormat::Type* type = typeForExtension(extension);
    return type ? type->identifier : QString();
}

QString ImageFormats::extensionForIdentifier(const QString& identifier)
{
    const ImageFormat::Type* type = typeForIdentifier(identifier);
    // value(0) gives an empty string for a type with no extensions: "public.bmp" gives "".
    return type ? type->extensions.value(0) : QString();
}

QStringList ImageFormats::readExtensions()
{
    QStringList extensions;
    // PDF is no image, and both Photoshop and PDF are refused, so neither contributes extensions.
    // HEIC contributes both "heic" and "heif".
    for (const ImageFormat& f : all())
        if (f.image && !f.refused)
            for (const ImageFormat::Type& type : f.types)
                extensions << type.extensions;
    return extensions;
}

const ImageFormat* ImageFormats::ofContent(QByteArrayView head)
{
    for (const ImageFormat& f : all())
        for (const QList<Magic>& signature : f.signatures)
            if (holds(head, signature))
                return &f;
    return nullptr;
}

const ImageFormat* ImageFormats::ofFile(const QString& path)
{
    return ofContent(InputFile::readHead(path, kHeadBytes));
}

const ImageFormat* ImageFormats::forWriting(const QString& identifier)
{
    const ImageFormat* format = nullptr;
    const ImageFormat::Type* type = typeForIdentifier(identifier, &format);
    // Both conditions are needed. "public.heif" belongs to HEIC, which is written, but its type is
    // not written, so it gives null. WebP has neither a written type nor an output extension.
    return type && type->written && format->isWritten() ? format : nullptr;
}

QString ImageFormats::outputExtension(const QString& identifier)
{
    const ImageFormat* format = forWriting(identifier);
    return format ? format->outputExtension : QString();
}

bool ImageFormats::isRefused(const QString& identifier)
{
    const ImageFormat* format = forIdentifier(identifier);
    return format && format->refused;
}

QList<const ImageFormat*> ImageFormats::conversionFormats()
{
    // PDF comes first even though it has no output extension. The written formats follow in table
    // order.
    QList<const ImageFormat*> formats{&of(FileFormat::Pdf)};
    for (const ImageFormat& f : all())
        if (f.isWritten())
            formats << &f;
    return formats;
}

const ImageFormat* ImageFormats::conversionFormatEndingIn(const QString& type)
{
    // endsWith is case-sensitive, and the first name that ends the type wins. "public.jpeg-2000"
    // ends with none of the names, because JPEG 2000's name is "jp2".
    for (const ImageFormat* f : conversionFormats())
        if (type.endsWith(f->name))
            return f;
    return nullptr;
}

QString ImageFormats::conversionExtension(const QString& type)
{
    const ImageFormat* format = conversionFormatEndingIn(type);
    // The extension is built from the format's name, not its outputExtension: JPEG gives ".jpeg"
    // here and ".jpg" from outputExtension.
    return format ? QLatin1Char('.') + format->name : QString();
}

}  // namespace korv::platform
