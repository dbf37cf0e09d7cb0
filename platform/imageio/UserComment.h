#pragma once

#include <QByteArray>
#include <QString>

namespace Exiv2 {
class Exifdatum;
}

namespace korv::platform {

// The stored form of the EXIF UserComment: eight bytes that name the character code ("ASCII",
// "UNICODE", "JIS" or eight NULs for none) followed by the text.
class UserComment {
public:
    // The text of a stored comment. UNICODE is UTF-16 in the byte order of the file's EXIF unless
    // a byte-order mark says otherwise; the other codes are read as UTF-8 where the bytes are
    // valid UTF-8, else as Latin-1. Trailing NULs are not part of the text.
    static QString decode(const QByteArray& stored, bool bigEndian);
    // The stored form of a text: UNICODE, UTF-16 in the given byte order, without a mark.
    static QByteArray encode(const QString& text, bool bigEndian);
    // The text of the UserComment entry of parsed EXIF, decoded as above from the bytes the
    // file holds (Exiv2's own decoding stops at characters beyond the first Unicode plane).
    static QString textOf(const Exiv2::Exifdatum& entry);
};

}  // namespace korv::platform
