#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace korv::platform {

// The kinds of file the program reads, writes or names as pictures.
enum class FileFormat { Png, Tiff, Bmp, Gif, Jpeg, Jpeg2000, Heic, WebP, Photoshop, Pdf };

// One kind of picture file: the names it goes by, how its content is recognised, the libvips
// operations that read and write it, and what the writers make of it.
struct ImageFormat {
    // A type identifier the format goes by, with the file-name extensions that give it (the
    // first is its preferred one). `written`: the writers take the identifier as an output type.
    struct Type {
        QString identifier;
        QStringList extensions;
        bool written;
    };
    // Bytes a file of the format holds at an offset.
    struct Magic {
        qsizetype offset;
        QByteArray bytes;
    };
    // The metadata an output of the format carries, and how it gets there.
    enum class Metadata {
        None,         // none
        ExifXmp,      // EXIF and XMP, handed to libvips' encoder
        ExifIptcXmp,  // EXIF with its makernote, IPTC and XMP, written by Exiv2 into the encoded file
    };

    FileFormat format;
    // Its word in the file-type menus and the conversions ("jpeg", "tiff", "jp2").
    QString name;
    QString mimeType;
    // False for PDF: a document that may hold pictures.
    bool image;
    // The first is the type its content is recognised as.
    QList<Type> types;
    // Any one of them, all of its parts present, marks a file of the format.
    QList<QList<Magic>> signatures;
    // libvips operations ("jpegload", "jpegsave"); empty where libvips has none or is not used
    // (BMP is read and written by BmpCodec).
    QByteArray loader;
    QByteArray saver;
    // The loader decodes at 1/2, 1/4 or 1/8 of the size by its "shrink" option.
    bool shrinkOnLoad;
    // What the writers append to an output name (".jpg"); empty: they write no such file.
    QString outputExtension;
    Metadata metadata;
    // Its metadata can change in place, its pictures kept byte for byte.
    bool metadataInPlace;
    // The engine answers "Not Supported" for it: a document it does not take apart.
    bool refused;

    // The identifier its content is recognised as ("public.jpeg").
    QString identifier() const { return types.first().identifier; }
    bool isWritten() const { return !outputExtension.isEmpty(); }
};

// The one table of picture formats; every question about a format's names, content, codecs or
// metadata is answered here.
class ImageFormats {
public:
    // Bytes at the head of a file that are enough to recognise its format.
    static constexpr qsizetype kHeadBytes = 32;

    static const QList<ImageFormat>& all();
    static const ImageFormat& of(FileFormat format);

    // The format of any of its type identifiers ("public.jp2" is JPEG 2000); null when unknown.
    static const ImageFormat* forIdentifier(const QString& identifier);
    // The format of a file-name extension, without the dot, in any case; null when unknown.
    static const ImageFormat* forExtension(const QString& extension);
    // The identifier an extension gives, in any case ("heif" gives "public.heif"); empty when
    // the extension is no picture format's.
    static QString identifierForExtension(const QString& extension);
    // The preferred extension of an identifier, without the dot; empty when it has none.
    static QString extensionForIdentifier(const QString& identifier);

    // The file-name extensions of every format read as a picture (not the documents the engine
    // refuses), in the table's order, without the dot.
    static QStringList readExtensions();

    // The format the content shows, from the first bytes of a file (kHeadBytes are enough);
    // null when no format's signature is there, whatever a name may say.
    static const ImageFormat* ofContent(QByteArrayView head);
    // The format of the file's content; null when it cannot be read or shows none, and for
    // anything but a regular file, which is never waited on (InputFile).
    static const ImageFormat* ofFile(const QString& path);

    // The format the writers write for an output type identifier, compared exactly; null when
    // they write none for it.
    static const ImageFormat* forWriting(const QString& identifier);
    // The extension the writers append for an output type identifier (".jpg" for
    // "public.jpeg", ".bmp" for "public.bmp"); empty when they write none for it.
    static QString outputExtension(const QString& identifier);
    // True for the identifiers of the documents the engine refuses (Photoshop, PDF).
    static bool isRefused(const QString& identifier);

    // The formats a file conversion writes: PDF, then every format the writers write, in the
    // order the conversion tests their names.
    static QList<const ImageFormat*> conversionFormats();
    // The conversion's format for a type that ends with its name ("public.jpeg" and "jpeg" give
    // JPEG, "com.microsoft.bmp" BMP); null when the type ends with none ("public.jpeg-2000").
    static const ImageFormat* conversionFormatEndingIn(const QString& type);
    // The extension a conversion to that type writes: "." and the name (".jpeg", ".pdf");
    // empty when it writes none.
    static QString conversionExtension(const QString& type);
};

}  // namespace korv::platform
