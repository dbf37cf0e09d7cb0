#pragma once

// A destination folder laid with traps at output names, beside files that must never change.

#include <QString>
#include <QStringList>

namespace korv::test {

// Every item under a folder, links not followed, one sorted line each:
//   "dest/a.jpg link -> /tmp/.../elsewhere/photo.jpg", "elsewhere/photo.jpg file 644 <sha256>",
//   "dest/d.jpg folder 755", "dest/e.jpg fifo". Left-over temporary files show as lines too.
QStringList treeListing(const QString& folder);

// Under root:
//   dest/a.<ext>   link to elsewhere/photo.<ext>, a file outside the destination
//   dest/b.<ext>   dangling link to elsewhere/missing.<ext>
//   dest/c.<ext>   link to locked/system.<ext>, a file in a read-only folder
//   dest/d.<ext>   a folder
//   dest/e.<ext>   a fifo
// Writing to any of these names must leave treeListing(root) exactly as it was.
class LinkTraps {
public:
    LinkTraps(const QString& root, const QString& extension);
    // Makes the read-only folder writable again, so that the temporary root can go.
    ~LinkTraps();
    LinkTraps(const LinkTraps&) = delete;
    LinkTraps& operator=(const LinkTraps&) = delete;

    QString destination() const { return m_root + QStringLiteral("/dest"); }
    // "a.jpg" ... "e.jpg".
    QStringList names() const;
    // The three links (a, b and c).
    QStringList linkNames() const;
    QStringList listing() const { return treeListing(m_root); }

private:
    QString m_root;
    QString m_extension;
};

}  // namespace korv::test
