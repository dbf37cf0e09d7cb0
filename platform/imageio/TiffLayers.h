#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace korv::platform {

// Photoshop's layers in a TIFF (tag 37724 of the first directory), often most of the file and
// nothing Exiv2 reads: Exiv2 holds such a value several times over while it rewrites the file. A
// metadata write hands Exiv2 the file with the entry standing in for its value (its count made 4,
// the 4 bytes of its own value field taken for the value), so that Exiv2 writes those 4 bytes back
// in the entry; the entry of what Exiv2 wrote is then pointed at the value again: where the value
// still lies at its offset (Exiv2 wrote in place), or after what Exiv2 wrote, taken from the file's
// own bytes. Layers that hold an XMP packet are given to Exiv2 as they stand, so that every packet
// of the file is compared before and after.
class TiffLayers {
public:
    // The layers' value must be larger than this to stand in: a smaller one costs Exiv2 little.
    static constexpr qint64 kSmallest = 64 * 1024;

    struct StandIn {
        quint32 count = 0;  // the entry's count in the file
        qint64 at = -1;     // where its value lies in the file; -1 when nothing stands in
        QByteArray field;   // the entry's value field as the file holds it (4 bytes)

        bool isEmpty() const { return at < 0; }
    };

    // Makes the entry of `tiff` (a whole classic TIFF) stand in for its value, changing 4 bytes
    // of `tiff` in place; the bytes of the value stay where they are. Nothing stands in (and `tiff`
    // is unchanged) where the file has no such value of BYTE or UNDEFINED type larger than
    // kSmallest inside the file, or the value holds an XMP packet.
    static StandIn standIn(QByteArray& tiff);

    // The new file in pieces: `written` (what Exiv2 wrote of the file given it with `standIn`)
    // with the entry's count and offset taken from `fields`, and the value from `original` where it
    // has to follow. `fields` and `original` must outlive the pieces. False, with nothing set, when
    // Exiv2 did not write the entry back as it was given or the value's offset would pass 4 GB.
    static bool putBack(const QByteArray& written, const StandIn& standIn, const QByteArray& original,
                        QByteArray* fields, QList<QByteArrayView>* pieces);
};

}  // namespace korv::platform
