#pragma once

// Helpers that make test photos at run time and read files back with independent tools.

#include "platform/log/Log.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace korv::test {

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to completion (60 s at most).
ToolResult runTool(const QString& program, const QStringList& arguments);

// ImageMagick `convert` with the given arguments; fails the test when it fails.
void convert(const QStringList& arguments);
// The `vips` command with the given arguments; fails the test when it fails.
void vips(const QStringList& arguments);
// `exiftool` writing tags into a file in place (arguments like "-Make=Canon").
void exiftoolWrite(const QString& path, const QStringList& tags);
// `exiftool -j -n -G` of one file: the first object of its JSON answer ("EXIF:Make" keys).
QJsonObject exiftoolRead(const QString& path);
// As exiftoolRead, each tag under its family 1 group ("IPTC2:Keywords"), duplicates included.
QJsonObject exiftoolReadEveryGroup(const QString& path);
// `identify -format FORMAT file[0]`.
QString identify(const QString& path, const QString& format);
// Pixel (x, y), counted from the top left, as "r,g,b,a" 0-255 read by ImageMagick.
QString pixelAt(const QString& path, int x, int y);
QString sha256(const QString& path);
// One sha256 per page or frame of the file, of its pixels as ImageMagick decodes them
// (16-bit RGBA), so that two files with the same pictures and other metadata compare equal.
QStringList pageDigests(const QString& path);
// A TIFF of the given number of pages, each of another size, colour model and depth.
void makeMultiPageTiff(const QString& path, int pages);

// A JPEG of the given size with camera EXIF, GPS, IPTC and XMP (Make "KorvCam", Model
// "K1", DateTimeOriginal "2024:05:06 07:08:09", GPS 59.9 N 10.7 E, IPTC ObjectName "Harbour",
// Keywords "boat", XMP Title "Harbour at dawn") and the given EXIF orientation.
void makeCameraJpeg(const QString& path, int width, int height, int orientation = 1);
// The camera JPEG above with one control byte in the padding of its XMP packet: XML forbids
// the byte, so no XMP parser accepts the packet, while EXIF and IPTC are sound.
void makeDamagedXmpJpeg(const QString& path, int width, int height);
// The camera JPEG above whose XMP packet binds the prefix "dc" to another address
// (http://purl.org/dc/elemenXs/1.1/, as a damaged file may), with the title "Elsewhere", the
// subject "far" and tiff:Orientation stating the EXIF orientation.
void makeForeignDcJpeg(const QString& path, int width, int height, int orientation);
// A TIFF whose IPTC lies in two places, as ImageMagick makes one from a camera's JPEG: all of its
// datasets (ObjectName "Harbour", Keywords "boat", By-line "Ann", Contact "old desk" and the
// record version) in the Photoshop block (exiftool's group IPTC2), ObjectName alone in the
// IPTC tag (group IPTC).
void makeTiffWithIptcInTwoPlaces(const QString& path);
// ImageMagick's copy, a TIFF or PNG by the name's extension, of a JPEG with ObjectName "Harbour",
// Keywords "boat" and "sea", By-line "Ann", City "Oslo", Contact "old desk", a Caption and the
// Photoshop CopyrightFlag. The TIFF holds every dataset in its Photoshop block (exiftool's group
// IPTC2) and a cut copy, ObjectName and the first keyword, in its IPTC tag (group IPTC); the PNG
// holds them in its Photoshop text "Raw profile type 8bim" (group IPTC, read first) and in its
// IPTC text (IPTC2).
void makeImageMagickCopyWithTwoKeywords(const QString& path);
// ImageMagick's Photoshop file of 320 × 240 with orientation 6, an IPTC title and an XMP title
// written by exiftool, whose first image resource states a gigabyte and, unless `resourcesLength`
// is 0, whose image resources state that many bytes.
void makeLyingPhotoshop(const QString& path, quint32 resourcesLength);

// The line an output of a type that holds no IPTC ("PNG", "HEIC") logs for a photo that has some.
QString iptcLeftOutLine(const QString& output, const QString& type = QStringLiteral("PNG"));

// Captures log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const { return m_lines; }
    QString standardError() const { return m_stderr; }

private:
    QStringList m_lines;
    QString m_stderr;
    platform::Log::Sink m_previous;
};

}  // namespace korv::test
