#pragma once

#include "platform/imageio/ImageFormats.h"
#include "platform/paths/FileIdentity.h"
#include "platform/paths/FolderFlushes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace korv::platform {

// Changes to a photo's metadata, named as the property dictionary names them (ImageProperties).
struct MetadataChanges {
    // The "{Exif}" UserComment, stored as Unicode; nothing leaves the comment as it is.
    std::optional<QString> userComment;
    // "{IPTC}" entries, each replacing every value the file holds for it, a list one dataset per
    // item: "ObjectName", "Keywords", "CaptionAbstract", "Headline", "CopyrightNotice", "Byline",
    // "BylineTitle", "Source", "Contact", "WriterEditor" (the Writer dataset), and the two IIM
    // lacks and XMP keeps: "RightsUsageTerms" (xmpRights:UsageTerms) and "CreatorContactInfo"
    // (the address part of Iptc4xmpCore:CreatorContactInfo, CiAdrExtadr).
    QList<std::pair<QString, QStringList>> iptc;

    bool isEmpty() const { return !userComment && iptc.isEmpty(); }
};

// Writes metadata into a JPEG, PNG or TIFF file in place, without touching its pictures.
//
// The file is read whole, its EXIF, IPTC and XMP blocks are changed in memory by Exiv2 (of a
// JPEG only the header before its first scan goes through Exiv2; the scans and what follows
// them are written after the new header as they were read; of a TIFF, Photoshop's layers never
// do: TiffLayers), and the result replaces the file
// through AtomicFile::replaceInPlace: a new file in the same folder,
// given the old one's owner, group, mode, extended attributes (its colour label among them) and
// access control list, renamed over the old one only while that is still the file that was read,
// so the name holds the old file or the complete new one and a change another program made
// meanwhile is never lost. The IPTC block is marked UTF-8; values it held in Latin-1 are carried
// over as UTF-8. Every dataset of every place that holds IPTC (a TIFF's IPTC tag and its
// Photoshop block, a PNG's IPTC text and ImageMagick's Photoshop text: IptcPlaces) is written
// into each of them, so that Exiv2, which reads one place and writes it into all, loses none;
// where one place holds a cut copy of another, the fuller one counts. Texts are set as they stand, a leading "type=" or
// "lang=" included (XmpTypeTexts keeps Exiv2 from reading such XMP texts as a type), and whole:
// IIM's suggested lengths are no limit (readers take longer datasets whole), and a dataset over
// 32,767 bytes is written as an extended one. A damaged XMP packet that names no property is dropped only when an
// XMP entry must change (one log line says so); otherwise it stays exactly as it was. Parts of the EXIF or IPTC that
// Exiv2 cannot read (a sub-directory pointing outside the block, say) cannot be carried over:
// the file is still written, and one log line names the first of them. In a PNG only the chunks
// of the blocks that change are new (PngMetadataChunks); every other chunk stays byte for byte.
//
// Before the file is replaced, the new content is checked: its pictures are byte for byte those
// of the old one (PictureData: every page of a TIFF, counted as a reader of its structure counts
// them too, every scan of a JPEG), its ICC profile is
// the same, every EXIF, IPTC and XMP entry and the EXIF thumbnail that was not to change is
// still there as it was (KeptMetadata: the IPTC of every place as read from the file on disk),
// and the changed entries read back as written, from every place of IPTC. Otherwise
// nothing is written: "it would drop ImageDescription (EXIF larger than 64 KB)", with Exiv2's own
// words as the reason where it gave any.
//
// Refused, with the file untouched: two places of IPTC that differ in the datasets the write does
// not set other than by one being the other cut short ("its IPTC ObjectName differs between
// the IPTC tag and the Photoshop block"), an IPTC write into a PNG whose IPTC text cannot be read
// ("the PNG's IPTC text cannot be read (its length line is wrong)"), a photo whose metadata would take more than a
// read of it may (MetadataBytes::kMostBytes, told before the file is read whole: "its metadata would take more than
// 64 MB"), a TIFF whose strips or tiles lie outside the file (told before Exiv2 reads it: "it is damaged (the strips
// of page 1 lie outside the file)"), a name that is a symbolic link or anything but a
// regular file, a file that is no JPEG, PNG or TIFF by its content (HEIC, GIF, BMP and others cannot change their
// metadata without their pictures being encoded again), a JPEG whose EXIF spans several segments, a file Exiv2 cannot
// parse or write, a file with other hard links (a new file would split them), a file that changed while it was being
// written ("changed by another program while it was written"), and a protected file. On failure false is answered and
// *error, when given, says why in plain words. Nothing here throws.
//
// Where the XMP does not change, every XMP packet is written back as the file holds it, byte for
// byte in whatever encoding, a packet Exiv2 cannot read included. A write that must change the XMP
// is refused, saying why, where it could not keep every packet and property: a file with more
// than one packet (Exiv2 writes back the first alone, "its XMP is held in 2 packets"), or one whose
// packet Exiv2 cannot read while it names properties another reader may take.
class MetadataWriter {
public:
    // With folderFlushes the file's folder is flushed when the caller flushes those, not here
    // (a run writing many photos of one folder). With expected (the file as the caller read it
    // to make the changes) a file found otherwise is refused as changed meanwhile. Any failure
    // while the file is no longer what was read is told as changed meanwhile: what was read was
    // a moment of another program's save, and its faults are no reason of the file's own.
    static bool write(const QString& path, const MetadataChanges& changes, QString* error = nullptr,
                      FolderFlushes* folderFlushes = nullptr, const std::optional<FileIdentity>& expected = {});
    // "changed by another program while it was written".
    static QString changedMeanwhile();
    // Called with the path once the file is read, before its new content is made, so that a test
    // can have another program save the file just then. An empty function removes it.
    static void setAfterReadingForTesting(std::function<void(const QString& path)> hook);
    // True for the formats whose metadata can change in place: JPEG, PNG and TIFF.
    static bool writesInPlace(FileFormat format);
    // The most memory a write of the file at path holds: the file, the copy Exiv2 is given and
    // what it writes (of a TIFF's layers, neither).
    static qint64 workingBytes(const QString& path);
};

}  // namespace korv::platform
