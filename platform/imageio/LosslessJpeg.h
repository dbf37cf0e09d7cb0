#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korv::platform {

// Lossless JPEG transforms (libjpeg-turbo): the compressed blocks are moved, never decoded and
// encoded again, and every marker of the file (EXIF, ICC, IPTC, XMP, comments) is copied as is.
class LosslessJpeg {
public:
    // Applies to an encoded JPEG the transform that turns a picture stored with the EXIF
    // orientation (1 to 8) upright: 2 mirrors left to right, 3 turns half way round, 4 mirrors
    // top to bottom, 5 transposes, 6 turns a quarter clockwise, 7 transverses, 8 turns a
    // quarter counter-clockwise, 1 leaves the blocks as they are. A progressive file stays
    // progressive. libjpeg's warnings are no failure (bytes between the header's segments, data
    // it passes over as every decoder of the file does): the blocks it read are moved. Nothing
    // when the transform is not exact (partial blocks on an edge that would have to move), the
    // data cannot be read or ends before its picture does, or the orientation is out of range;
    // errorString then says why.
    static std::optional<QByteArray> transform(const QByteArray& jpeg, int orientation, QString* errorString = nullptr);
};

}  // namespace korv::platform
