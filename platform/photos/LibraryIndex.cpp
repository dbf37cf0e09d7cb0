/*
 * Stores a library's albums, photos, memberships and favourite flags in one SQLite file, through a
 * small wrapper that prepares a statement, binds its values left to right and finalizes it when
 * destroyed. Nothing works before open() succeeds: with a null connection no statement prepares,
 * so reads answer empty and writes answer false. open() refuses a link at the index's own name in
 * two ways, by checking the name through the held folder's descriptor and by giving SQLite a
 * link-free path with its no-follow flag; errorText() turns a failed open into words.
 */
#include "platform/photos/LibraryIndex.h"

#include "platform/paths/HeldFolder.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>

namespace korv::platform {
namespace {

// Run on every open; a table is made only when missing, so an existing index keeps its rows. seq
// is each table's rowid, and the reads sort by it to give the order of insertion.
const char kSchema[] = R"(
CREATE TABLE IF NOT EXISTS albums (
    seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, title TEXT NOT NULL, subtype INTEGER NOT NULL,
    folder TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS assets (
    seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, file_name TEXT NOT NULL, favorite INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS members (
    seq INTEGER PRIMARY KEY, album_id TEXT NOT NULL, asset_id TEXT NOT NULL, UNIQUE (album_id, asset_id));
)";

// One prepared statement with its values bound in order, finalized when it goes.
class Statement {
public:
    // A null connection or a failed prepare leaves m_statement null, and every later bind, step or
    // read on it then does nothing or answers false.
    Statement(sqlite3* db, const char* sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLite numbers parameters from 1, so the first bind fills the first "?". SQLITE_TRANSIENT
    // makes SQLite copy the bytes, which are freed when this method returns.
    Statement& bind(const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        if (m_statement)
            sqlite3_bind_text(m_statement, ++m_bound, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int value)
    {
        if (m_statement)
            sqlite3_bind_int(m_statement, ++m_bound, value);
        return *this;
    }

    // True while a row is there to read.
    bool next() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    // Runs a statement that answers no rows.
    bool run() { return m_statement && sqlite3_step(m_statement) == SQLITE_DONE; }

    // The length is read in bytes after the text, so the whole value converts; a NULL column gives
    // a null QString.
    QString text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
    }
    int integer(int column) const { return sqlite3_column_int(m_statement, column); }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_bound = 0;
};

// 1 is Shared, 2 Synced and 3 Imported; 0 or any other stored number reads as Regular, so an
// unknown value never fails a read.
PhotoAlbum::Subtype subtypeOf(int value)
{
    switch (value) {
    case 1:
        return PhotoAlbum::Subtype::Shared;
    case 2:
        return PhotoAlbum::Subtype::Synced;
    case 3:
        return PhotoAlbum::Subtype::Imported;
    default:
        return PhotoAlbum::Subtype::Regular;
    }
}

int valueOf(PhotoAlbum::Subtype subtype)
{
    switch (subtype) {
    case PhotoAlbum::Subtype::Regular:
        break;
    case PhotoAlbum::Subtype::Shared:
        return 1;
    case PhotoAlbum::Subtype::Synced:
        return 2;
    case PhotoAlbum::Subtype::Imported:
        return 3;
    }
    return 0;
}

LibraryIndex::Album albumOf(const Statement& row)
{
    return {{row.text(0), row.text(1), subtypeOf(row.integer(2))}, row.text(3)};
}

// filePath stays empty because the table keeps no path; any non-zero favorite reads as true.
PhotoAsset assetOf(const Statement& row) { return {row.text(0), row.text(1), QString(), row.integer(2) != 0}; }

// SQLite's words for a file it could not open, with the file named where a link at one of the
// index's companion files (its journal) was the cause: SQLite never follows one, nor says so.
QString errorText(sqlite3* db, int code, const QString& index)
{
    // With a connection, its own last message is used; without one, only the result code can be
    // described.
    const QString words = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    if ((db ? sqlite3_errcode(db) : code) != SQLITE_CANTOPEN)
        return words;
    // For an index "/lib/.library.sqlite" this checks "/lib/.library.sqlite-journal", then "-wal",
    // then "-shm", with lstat so that a link is seen as a link; the first link found names the
    // message.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString companion = index + QLatin1String(suffix);
        struct stat info {};
        if (::lstat(QFile::encodeName(companion).constData(), &info) == 0 && S_ISLNK(info.st_mode))
            return QStringLiteral("%1 is a link, which is never followed (%2)").arg(companion, words);
    }
    return words;
}

}  // namespace

LibraryIndex::LibraryIndex(const QString& path)
    : m_path(path)
{
}

LibraryIndex::~LibraryIndex() { sqlite3_close(m_db); }

bool LibraryIndex::open(bool create, QString* error)
{
    if (m_db)
        return true;
    const QFileInfo name(m_path);
    // The library folder is held as given: a link there, or anywhere above it, is where the
    // person put the library. Only the index's own name is held to no link.
    const HeldFolder library(name.path());
    struct stat info {};
    // fstatat relative to the held folder's descriptor, with AT_SYMLINK_NOFOLLOW, reports on the
    // name itself, so a link there shows as a link and not as its target.
    const bool exists = library.isOpen()
        && ::fstatat(library.fd(), QFile::encodeName(name.fileName()).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    // Without create, a missing index, or a folder that cannot be opened, answers true and leaves
    // m_db null; isOpen() tells the caller.
    if (!exists && !create)
        return true;
    QString refusal;
    if (!library.isOpen())
        refusal = QStringLiteral("its folder cannot be opened");
    else if (exists && S_ISLNK(info.st_mode))
        refusal = QStringLiteral("it is a link, which is never followed");
    else if (exists && !S_ISREG(info.st_mode))
        refusal = QStringLiteral("it is no file");
    // SQLite's no-follow refuses a link at any part of the path, so it is given the held folder
    // as the system resolves it now, which holds none: a link swapped in anywhere meanwhile, the
    // index's name included, is refused.
    const QString folder = library.currentPath();
    if (refusal.isEmpty() && folder.isEmpty())
        refusal = QStringLiteral("its folder was removed");
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    const QByteArray native = QFile::encodeName(folder + QLatin1Char('/') + name.fileName());
    // FULLMUTEX opens the connection in serialized mode. CREATE is added only on request, so
    // without it a file removed since the check above fails the open instead of being made anew.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(native.constData(), &db, flags, nullptr);
    // The schema also runs on an existing file, so a file that is no database fails here rather
    // than at the first read. db can be set even when the open failed, so it is closed either way;
    // closing null does nothing.
    if (opened != SQLITE_OK || sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (error)
            *error = errorText(db, opened, m_path);
        sqlite3_close(db);
        return false;
    }
    // Another program of the person's may read the index for a moment.
    sqlite3_busy_timeout(db, 5000);
    m_db = db;
    return true;
}

QString LibraryIndex::lastError() const
{
    // With a connection open, errorText reads the error code from it, so the code passed here has
    // no effect.
    return m_db ? errorText(m_db, SQLITE_OK, m_path) : QStringLiteral("the index is not open");
}

QList<LibraryIndex::Album> LibraryIndex::albums() const
{
    QList<Album> found;
    Statement row(m_db, "SELECT id, title, subtype, folder FROM albums ORDER BY seq");
    while (row.next())
        found << albumOf(row);
    return found;
}

std::optional<LibraryIndex::Album> LibraryIndex::album(const QString& id) const
{
    Statement row(m_db, "SELECT id, title, subtype, folder FROM albums WHERE id = ?");
    row.bind(id);
    return row.next() ? std::optional<Album>(albumOf(row)) : std::nullopt;
}

QList<PhotoAsset> LibraryIndex::assets() const
{
    QList<PhotoAsset> found;
    Statement row(m_db, "SELECT id, file_name, favorite FROM assets ORDER BY seq");
    while (row.next())
        found << assetOf(row);
    return found;
}

std::optional<PhotoAsset> LibraryIndex::asset(const QString& id) const
{
    Statement row(m_db, "SELECT id, file_name, favorite FROM assets WHERE id = ?");
    row.bind(id);
    return row.next() ? std::optional<PhotoAsset>(assetOf(row)) : std::nullopt;
}

QStringList LibraryIndex::members(const QString& albumId) const
{
    QStringList found;
    Statement row(m_db, "SELECT asset_id FROM members WHERE album_id = ? ORDER BY seq");
    row.bind(albumId);
    while (row.next())
        found << row.text(0);
    return found;
}

bool LibraryIndex::isFolderTaken(const QString& folder) const
{
    Statement row(m_db, "SELECT 1 FROM albums WHERE folder = ?");
    row.bind(folder);
    return row.next();
}

// IMMEDIATE takes the write lock at once, so a competing writer is met here, under the busy
// timeout, rather than partway through the inserts.
bool LibraryIndex::begin() { return execute("BEGIN IMMEDIATE"); }

bool LibraryIndex::commit() { return execute("COMMIT"); }

void LibraryIndex::rollback() { execute("ROLLBACK"); }

bool LibraryIndex::insertAlbum(const PhotoAlbum& album, const QString& folder)
{
    // id is UNIQUE: a duplicate makes the step fail, and the answer is false.
    return Statement(m_db, "INSERT INTO albums (id, title, subtype, folder) VALUES (?, ?, ?, ?)")
        .bind(album.localIdentifier)
        .bind(album.title)
        .bind(valueOf(album.subtype))
        .bind(folder)
        .run();
}

bool LibraryIndex::insertAsset(const QString& id, const QString& fileName)
{
    return Statement(m_db, "INSERT INTO assets (id, file_name) VALUES (?, ?)").bind(id).bind(fileName).run();
}

bool LibraryIndex::insertMember(const QString& albumId, const QString& assetId, bool* added)
{
    // OR IGNORE turns a duplicate pair into a finished step that changes no row, so
    // sqlite3_changes reads 0 and *added is false while the answer is true. The temporary
    // statement is finalized at the end of this declaration, before the count is read.
    const bool done = Statement(m_db, "INSERT OR IGNORE INTO members (album_id, asset_id) VALUES (?, ?)")
                          .bind(albumId)
                          .bind(assetId)
                          .run();
    *added = done && sqlite3_changes(m_db) > 0;
    return done;
}

bool LibraryIndex::setFavorite(const QString& assetId, bool favorite)
{
    // An unknown id updates no row but still finishes, so the answer is true.
    return Statement(m_db, "UPDATE assets SET favorite = ? WHERE id = ?").bind(favorite ? 1 : 0).bind(assetId).run();
}

bool LibraryIndex::execute(const char* sql) { return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace korv::platform
