#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exiv2/iptc.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korv::platform {

// One place of a file that holds IPTC datasets.
struct IptcPlace {
    QString name;  // "the IPTC tag", "the Photoshop block", "the PNG's IPTC text 2", ...
    // The place of a written file that holds what this one held: its own name, but a PNG's
    // further IPTC texts become its first one.
    QString writtenAs;
    Exiv2::IptcData datasets;
    // Why the datasets after these cannot be read; empty when the place is read whole.
    QString damage;
};

// The IPTC datasets of a JPEG, PNG or TIFF, read from each place that holds them, each on its
// own and straight from the file's bytes. A TIFF keeps them in its IPTC tag (33723) and often
// again in the IPTC resource of its Photoshop block (tag 34377): ImageMagick, converting a
// JPEG, puts all of them in the block and a few in the tag. Exiv2 reads one of the two and
// writes what it read into both, so what a write would lose is told from the places read here.
// A JPEG keeps its datasets in its Photoshop segments (APP13), a PNG in "Raw profile type iptc"
// texts and, made by ImageMagick, again in the Photoshop block of a "Raw profile type 8bim" text
// (PngPhotoshopText), which Exiv2 neither reads nor writes. Nothing here throws.
class IptcPlaces {
public:
    // The file's places that hold datasets, in the file's order; a place whose datasets cannot
    // all be decoded holds those before the damage. Empty for other files. `unreadable`, when
    // given, gets the names of the PNG's IPTC texts whose profile cannot be read at all (a wrong
    // length line): Exiv2 reads none of them, and a write of the IPTC would replace them.
    // `lost`, when given, gets what damage costs of the IPTC no other place holds whole, each
    // with why: "its source's IPTC after Keywords in the Photoshop segments (...)".
    static std::vector<IptcPlace> of(const QByteArray& file, QStringList* unreadable = nullptr,
                                     QStringList* lost = nullptr);

    // True when the places do not all hold the same datasets: a write of one set into all of
    // them must then be given their merge.
    static bool differ(const std::vector<IptcPlace>& places);

    // One set holding the datasets of every place, for a write that puts one set into all of
    // them: each place's texts carried over to UTF-8 (carryOverToUtf8), marked UTF-8, without the
    // datasets of the keys in `replaced` ("Iptc.Application2.ObjectName"), which the write sets.
    // A place that is another cut short, as ImageMagick cuts the copy in a TIFF's IPTC tag (the
    // first datasets of the other in its order, the last perhaps ending early), gives way to the
    // whole one. Nothing when two places differ in any other way, in the datasets not replaced
    // (another value, a value more or less, a key's values in another order): one of them would be lost, another
    // program's edit perhaps; *conflict then names a dataset that differs and the two places.
    static std::optional<Exiv2::IptcData> merged(const std::vector<IptcPlace>& places,
                                                 const std::set<std::string>& replaced, QString* conflict);

    // Each place's datasets as `merged` holds them: a cut copy's values made whole. What a write
    // of the merged record must keep of each place. Datasets `merged` lacks stay as they are.
    static void takeMerged(std::vector<IptcPlace>& places, const Exiv2::IptcData& merged);

    // The datasets are about to be marked UTF-8: the texts IIM defines, held in another
    // character set, are turned into UTF-8, read as Latin-1 (what IIM means without a marker).
    // Nothing changes for datasets already marked UTF-8, nor for a dataset IIM does not define,
    // whose bytes are kept as they stand.
    static void carryOverToUtf8(Exiv2::IptcData& datasets);
    static bool isMarkedUtf8(const Exiv2::IptcData& datasets);

    // The key of the dataset that marks the character set, and its value for UTF-8.
    static const char kCharacterSetKey[];
    static const char kUtf8Marker[];
};

}  // namespace korv::platform
