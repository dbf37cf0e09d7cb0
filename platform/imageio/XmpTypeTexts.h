#pragma once

#include <QByteArray>
#include <QString>

namespace korv::platform {

// XMP texts that begin with "type=", kept from Exiv2's reading of them.
//
// Exiv2 reads a simple XMP text that begins with "type=" as a type followed by the text: "type=Bag
// Ann" becomes a list holding "Ann", and a type it does not know ("type=Foo x") makes it throw,
// so that nothing of the file's metadata is read at all. Such a text is a person's own words as
// often as not. Exiv2 is therefore handed the file with each text in its XMP packets that begins
// with "type=" begun with the stand-in "tYpE=" instead, sets such texts begun with the stand-in
// too, and what it writes gets the texts' own beginnings back. Only the bytes of the packets as
// their container holds them change (XmpPackets), each in the packet's own encoding and as long
// as before, so nothing else in the file moves, and a PNG chunk's CRC is made to fit again. A
// file whose packets hold the stand-in already keeps its texts as they are, and so does a write
// of a text that begins with it: the two could not be told apart afterwards; a stand-in left in
// what Exiv2 wrote is a text it did not write as given.
class XmpTypeTexts {
public:
    // True when the file's packets hold the stand-in anywhere.
    static bool holdsStandIn(const QByteArray& file);
    // Every text of the file's packets that begins with "type=" begun with the stand-in; true
    // when there was one. A file without such a text is not written to (nor copied).
    static bool hide(QByteArray& file);
    // The same for the file at `data`, whose size bytes must not move (a private mapping).
    static bool hide(char* data, qsizetype size);
    // Every text of the file's packets begun with the stand-in begun with "type=" again; a
    // file without one is not written to (nor copied).
    static void restore(QByteArray& file);

    // The same for one packet on its own.
    static bool packetHoldsStandIn(const QByteArray& packet);
    static bool hidePacket(QByteArray& packet);
    static void restorePacket(QByteArray& packet);

    // A text as Exiv2 is to be given it while the file's texts are hidden.
    static QString hidden(const QString& text);
    // A text Exiv2 read while the file's texts were hidden, as the file holds it.
    static QString restored(const QString& text);
    // True for a text that begins with the stand-in.
    static bool beginsWithStandIn(const QString& text);
};

}  // namespace korv::platform
