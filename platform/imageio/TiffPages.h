#pragma once

#include <QByteArrayView>
#include <QString>

namespace korv::platform {

// The pages of a classic TIFF as a reader of its structure alone counts them (exiftool does the
// same), whatever their entries hold: the chain of directories from the header's first one, and
// the sub-images each names (SubIFDs). libtiff stops at the first directory it cannot take (an
// entry of a type it does not know) and would count the pages after it as none.
//
// The chain ends where a directory cannot be read whole (an offset outside the bytes, no
// entries, more than kMostEntries) and where it comes back to a directory it passed; each
// directory is counted once, and the walk keeps no list of those it passed, so a crafted chain
// costs neither memory nor more than its own bytes in time.
class TiffPages {
public:
    // More entries than libtiff takes in a directory: no directory of a picture.
    static constexpr quint32 kMostEntries = 4096;

    struct Layout {
        qsizetype pages = 0;
        qsizetype subImages = 0;
        // Damage that makes the file's pictures unreadable past their own bytes, in plain words
        // ("the strips of page 2 lie outside the file"); empty when there is none.
        QString damage;
    };

    // Of the bytes of a whole file that starts "II*\0" or "MM\0*"; no pages for other bytes.
    static Layout of(QByteArrayView tiff);
};

}  // namespace korv::platform
