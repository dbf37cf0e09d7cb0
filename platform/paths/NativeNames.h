#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korv::platform {

// File names are bytes; the program holds them as text. A name whose bytes are not UTF-8
// ("\xff.jpg") becomes text with U+FFFD in it, and that text names another file
// ("\xef\xbf\xbd.jpg"), so such a name is refused where it enters, before anything acts on it.
class NativeNames {
public:
    // What people read: "the file name is not valid UTF-8; rename it to use it here".
    static const QString kRefusal;

    // True when the bytes come back the same from their text (QFile::decodeName, then
    // QFile::encodeName).
    static bool isFaithful(const QByteArray& native);
    // For a path already turned into text: false when a part of it holding U+FFFD may stand for
    // other bytes, that is when its folder holds an item whose bytes differ from the part's
    // own but read as the same text. The look-alike and the file it hides are both refused,
    // since the text cannot tell which of the two was meant. Paths without U+FFFD pass at once.
    static bool isFaithful(const QString& path);

    // The paths that pass, in order; each refused one goes into refused (when given).
    static QStringList faithfulOnly(const QStringList& paths, QStringList* refused = nullptr);
    // "“name”: the file name is not valid UTF-8; rename it to use it here", one line a path.
    static QString refusalLines(const QStringList& refused);
};

}  // namespace korv::platform
