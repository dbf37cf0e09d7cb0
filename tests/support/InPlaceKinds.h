#pragma once

// Kinds of photo file that an in-place quarter turn must keep what they are, made at test time,
// and the checks an independent reader makes after the turn.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace korv::test {

struct InPlaceKind {
    // How the turned pixels are known to be right.
    enum class Oracle {
        Exact,     // ImageMagick's own quarter turn of the original: every sample equal
        Jpegtran,  // `jpegtran -rotate 90 -perfect`: the compressed blocks moved, pixels equal
        Reencoded,  // a JPEG too odd in size for a lossless turn: quality 95 or better, pixels close
        Recompressed  // another lossy codec encoded again: pixels close to ImageMagick's turn
    };

    QString name;         // the file name; its extension may lie about the content
    void (*make)(const QString& path);
    QStringList header;   // `vipsheader -f` fields that read the same after the turn
    QStringList tags;     // `exiftool` tags that keep their value ("IPTC:ObjectName")
    Oracle oracle;
};

// PNG named .jpg with alpha, JPEG named .png with IPTC, 16-bit PNG with a text chunk, palette
// PNG, grey PNG with a colour key, 16-bit LZW TIFF with EXIF and XMP, tiled deflate TIFF,
// 1-bit fax TIFF, JPEG-compressed TIFF, CMYK TIFF and CMYK JPEGs with
// their profile (one of a size that allows a lossless turn, one too odd), a camera JPEG whose leading EXIF segment is broken,
// both in a size that allows a lossless turn and in one that does not, a JPEG whose XMP
// packet holds a control character, a one-frame GIF, a 24-bit BMP, a lossless WebP and a HEIC
// with EXIF.
const QList<InPlaceKind>& inPlaceKinds();

// `vipsheader -f field path`.
QString vipsHeader(const QString& path, const QString& field);
// Every field of `vipsheader -a path` by name ("bands" -> "4").
QMap<QString, QString> vipsHeaders(const QString& path);

enum class InPlaceMove { TurnRight, MirrorLeftRight, MirrorTopBottom };

// Checks that `after` is `before` moved so, as the same kind of file: its header fields and
// tags as they were, its sides exchanged by a turn, its pixels as the oracle says. `work` is a
// folder for the oracle's files.
void expectMovedAndKept(const InPlaceKind& kind, InPlaceMove move, const QString& before, const QString& after,
                        const QString& work);

// True when the two files decode to the same samples (ImageMagick, every channel).
bool samePixels(const QString& a, const QString& b);
// ImageMagick's normalised root mean square difference of the two pictures (1 when they cannot
// be compared).
double pixelDifference(const QString& a, const QString& b);

}  // namespace korv::test
