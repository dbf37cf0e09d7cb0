#pragma once

#include <QString>
#include <QStringList>

namespace korv::services {

// C-Actions: rename recipes kept as one line of text, and the rename-action list built of them.
//
// A record is the kind, the marker "Korvalume9" and the kind's values, joined by TAB, with no
// TAB at either end and no line break. An entry of the list is a display name, a TAB, a filler
// of spaces, a TAB, then the record; split at TAB, its field k + 2 is the record's field k.
// The format has no escape, so every text that goes into a record or an entry first has its
// TABs, carriage returns and line feeds turned into blanks (fieldText).
//
// Kinds, and the record fields the rule of each reads (Rk is record field k):
//   "Strip"    hFileNameStripper   R2 .. R10
//   "StripV2"  hFileNameStripperV2 R2, R3, R4, R6 .. R11, then R5 as the list separator
//   "Replace"  hReplaceText        R2 .. R7
//   "Postfix"  hAddPostfix         R2 .. R6
//   "Prefix"   hAddPrefix          R2 .. R5 and "1", which the rule does not read
//   any other  hNumbering          integer of R2, R3, R4, integer of R5, R6, R7
// Kinds are compared exactly; the marker is never checked. A record with fewer fields than its
// kind reads changes no name. Every numbering advances the shared running number.
class CActions {
public:
    static const QString kMarker;
    // Filler of an entry imported from a file, and of one restored from a preset.
    static constexpr int kImportedFiller = 65;
    static constexpr int kRestoredFiller = 46;

    // The text with TAB, CR and LF each replaced by a blank.
    static QString fieldText(const QString& text);
    // kind, marker and values joined by TAB, each value made field text.
    static QString record(const QString& kind, const QStringList& values);
    // The display name (made field text), TAB, filler spaces, TAB and the record.
    static QString entry(const QString& displayName, int filler, const QString& record);

    // The name after the rule of the record's kind (its fields as split at TAB); the name
    // unchanged when the record has too few fields for its kind.
    static QString applyRecord(const QString& path, const QString& name, const QStringList& recordFields);
    // The file name passed through every entry in order, each rule reading dates and metadata
    // of the source path; the empty text for an empty list.
    static QString renamed(const QString& path, const QString& fileName, const QStringList& entries);

    // The list as one text: "NO ACTIONS" when empty, else the entries joined by CR, each with
    // its filler left out (an empty field 1).
    static QString toStore(const QStringList& entries);
    // The entries of a stored text, each with a filler of kRestoredFiller spaces; a piece with
    // fewer than three TAB fields, which holds no kind, is skipped.
    static QStringList fromStore(const QString& text);
};

}  // namespace korv::services
