#pragma once

#include <QByteArray>
#include <QString>

namespace korv::platform {

// The parts of an encoded JPEG, PNG or TIFF that make up its pictures, as opposed to its
// metadata: what a metadata write must leave byte for byte as it was.
//
//   JPEG  every segment except APP1 (EXIF, XMP), APP13 (IPTC), the ICC profile's APP2 and
//         COM, in order, and everything from the first scan on (so trailing images too)
//   PNG   every chunk except tEXt, zTXt, iTXt, eXIf and iCCP, in order
//   TIFF  every page of the page chain and their sub-images: the tags that describe how the
//         pixels are stored (size, samples, compression, layout, JPEG tables, colour map) and
//         the raw bytes of every strip or tile; and the number of pages and sub-images as a
//         reader of the structure alone counts them (TiffPages), past a page libtiff cannot
//         take. A file whose strips or tiles lie outside it is damaged, and differs.
//
// The ICC profile is not compared here: it is metadata to the file, compared as a profile.
class PictureData {
public:
    // True for a JPEG, PNG or TIFF file by its first bytes.
    static bool recognises(const QByteArray& data);
    // True when both files hold the same pictures. False, with the first difference in plain
    // words in *difference ("page 4 is missing"), when they differ, when the two are not of
    // one of these types, or when either cannot be parsed.
    static bool same(const QByteArray& before, const QByteArray& after, QString* difference = nullptr);
};

}  // namespace korv::platform
