/*
 * Keeps the presets in one SQLite file through short-lived connections. The queries, inserts and
 * removals open the file with open(), which first checks that the path is a regular file or
 * absent, and a Connection or an explicit closeDb() closes it afterwards. Statement wraps one
 * prepared query, binding every value as a parameter and reading texts and bytes back. Transaction
 * wraps each write in BEGIN IMMEDIATE so that concurrent windows wait for each other. Table and
 * column names reach statement text only after columnsOf() or isKnownColumn() matches them against
 * the two fixed column lists, and failures go through fail(), which records SQLite's message and
 * closes the connection.
 */
#include "presets/dbViewController.h"

#include "platform/log/Log.h"
#include "platform/paths/AppFolders.h"
#include "services/QVbookmarks.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

using korv::platform::AppFolders;
using korv::platform::Log;

namespace {

const QString kOpenFailed = QStringLiteral("Presets Db failed to open.");
const QString kCreateFailed = QStringLiteral("Presets Table failed to create.");
const QString kInsertFailed = QStringLiteral("Error updating table.");
const QString kReadFailed = QStringLiteral("Presets Db failed to read.");
// The AppBookmarks row that keeps the destination folder's reference, and where.
const QString kDestinationBookmark = QStringLiteral("myAppDestBookmark");
// StrField1 is a Text column, so hSaveSecurityScopedBookmarks binds the reference explicitly as a
// BLOB to keep its bytes as given.
const QString kBookmarkColumn = QStringLiteral("StrField1");
// Another window may hold the file for the few milliseconds of its write: wait that long
// rather than fail at once.
constexpr int kBusyTimeoutMs = 5000;

// For example, fieldColumn(7) is "StrField7", with no zero padding; hasIntegerAffinity relies on
// this when it rebuilds the name.
QString fieldColumn(int index) { return QStringLiteral("StrField%1").arg(index); }

// StrField21 to StrField41 are declared "Integer" in both tables.
bool hasIntegerAffinity(const QString& column)
{
    if (!column.startsWith(QLatin1String("StrField")))
        return false;
    bool ok = false;
    // Reads the digits after the eight letters of "StrField". The final comparison with the
    // rebuilt name rejects spellings that toInt still accepts, such as "StrField021", which parses
    // as 21 but differs from "StrField21".
    const int index = column.mid(8).toInt(&ok);
    return ok && index >= 21 && index <= 41 && column == fieldColumn(index);
}

// Only the two known table names map to column lists. Any other name yields an empty list, which
// callers take as an unknown table and refuse before building SQL.
QStringList columnsOf(const QString& table)
{
    if (table == dbViewController::kPresetsTable)
        return dbViewController::presetColumnNames();
    if (table == dbViewController::kBookmarksTable)
        return dbViewController::bookmarkColumnNames();
    return {};
}

// Only the program's own names may enter statement text.
bool isKnownColumn(const QString& table, const QString& column)
{
    // ID is accepted for both tables because every table createTableNamed makes starts with it;
    // insertRow still refuses ID as a column to write.
    return column == QLatin1String("ID") || columnsOf(table).contains(column);
}

// One prepared statement, finalized when it goes.
class Statement {
public:
    // When db is null nothing is prepared and isPrepared() is false, so a caller whose open failed
    // falls into its not-prepared branch. On a failed prepare SQLite leaves the handle null, and
    // finalizing null does nothing.
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        if (db && sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isPrepared() const { return m_statement != nullptr; }

    // The value of a column with integer affinity goes in as the bytes of its text, which
    // SQLite stores untouched; every other value as text.
    void bind(int index, const QString& column, const QString& value)
    {
        // sqlite3_bind_blob given a null pointer binds NULL. An empty value therefore points at
        // this static empty array, so it is stored as a zero-length BLOB and reads back as empty
        // text.
        static const char kEmpty[] = "";
        const QByteArray bytes = value.toUtf8();
        // For example, bind(3, "StrField25", "007") stores the bytes of "007" as a BLOB. Bound as
        // text, the column's Integer affinity would store the number 7.
        if (hasIntegerAffinity(column))
            sqlite3_bind_blob(m_statement, index, bytes.isEmpty() ? kEmpty : bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }

    void bindText(int index, const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Empty bytes go in as an empty BLOB, not as NULL.
    void bindBlob(int index, const QByteArray& bytes)
    {
        static const char kEmpty[] = "";
        sqlite3_bind_blob(m_statement, index, bytes.isEmpty() ? kEmpty : bytes.constData(), int(bytes.size()),
                          SQLITE_TRANSIENT);
    }

    void bindInteger(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }

    int step() { return sqlite3_step(m_statement); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    int columnCount() const { return sqlite3_column_count(m_statement); }
    QString columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_statement, column)); }

    // A NULL reads as the empty text; a text over kLongestText bytes is cut there.
    QString text(int column) const
    {
        // sqlite3_column_text is called before sqlite3_column_bytes so that the byte count is that
        // of the text form. A BLOB stored by bind() comes back here as its UTF-8 text.
        if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
            return {};
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // For example, a 600 KiB value yields only its first 524288 bytes.
        const int bytes = std::min(sqlite3_column_bytes(m_statement, column), dbViewController::kLongestText);
        return data ? QString::fromUtf8(data, bytes) : QString();
    }

    // The value's bytes as stored; a NULL reads as no bytes.
    QByteArray blob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return data ? QByteArray(data, sqlite3_column_bytes(m_statement, column)) : QByteArray();
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// One write transaction, taken at once so that a busy file is waited for before anything is
// done; rolled back when it goes uncommitted. It follows the owner's connection, which a failure
// closes (closing rolls back too).
class Transaction {
public:
    // m_begun is false when db is null or BEGIN IMMEDIATE fails, for instance when another
    // connection holds the write lock past the busy timeout. In that case commit() returns false
    // and the destructor does nothing.
    explicit Transaction(sqlite3*& db)
        : m_db(db)
        , m_begun(db && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
    {
    }
    ~Transaction()
    {
        // m_db refers to the owner's myDb, so once fail() has closed and nulled it, no ROLLBACK is
        // sent. A nonzero sqlite3_get_autocommit means the transaction has already ended.
        if (m_begun && m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isBegun() const { return m_begun; }
    bool commit()
    {
        return m_begun && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3*& m_db;
    bool m_begun;
};

// Opens the file for one query; closes it when it goes.
class Connection {
public:
    // opened only records open()'s result. The destructor closes myDb whether or not the open
    // succeeded, and closeDb() accepts a handle that fail() has already nulled.
    Connection(dbViewController& owner, bool opened)
        : m_owner(owner)
        , m_opened(opened)
    {
    }
    ~Connection() { m_owner.closeDb(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_opened; }

private:
    dbViewController& m_owner;
    bool m_opened;
};

}  // namespace

// The three named columns take indexes 0 to 2, so with kFieldCount at 102 the list ends at
// StrField101. Each name's position equals its field number, which createTableNamed's Integer
// range relies on.
QStringList dbViewController::presetColumnNames()
{
    QStringList names{QStringLiteral("NameOfPreset"), QStringLiteral("Process"), QStringLiteral("Action")};
    for (int index = 3; index < kFieldCount; ++index)
        names << fieldColumn(index);
    return names;
}

QStringList dbViewController::bookmarkColumnNames()
{
    QStringList names;
    for (int index = 0; index < kFieldCount; ++index)
        names << fieldColumn(index);
    return names;
}

// Closes any connection an operation left open, such as the one insertRecordIntoTableNamed leaves.
dbViewController::~dbViewController() { closeDb(); }

void dbViewController::closeDb()
{
    if (myDb)
        sqlite3_close(myDb);
    myDb = nullptr;
}

bool dbViewController::fail(const char* operation, const QString& description)
{
    // SQLite's message is read before closeDb() because a closed handle can no longer report it.
    // When myDb is already null, m_reason keeps what open() stored. fail() always returns false,
    // so callers can write return fail(...).
    if (myDb)
        m_reason = QString::fromUtf8(sqlite3_errmsg(myDb));
    closeDb();
    m_failure = description;
    Log::line(QStringLiteral("dbViewController %1: %2").arg(QLatin1String(operation), description));
    return false;
}

void dbViewController::readFailure(const char* operation) { fail(operation, kReadFailed); }

QString dbViewController::dbFilePath()
{
    AppFolders::createPresetsFolder();
    return AppFolders::presetsFile();
}

bool dbViewController::open()
{
    // Any connection left open by an earlier operation is closed first, so a handle is never
    // overwritten while still open.
    closeDb();
    m_reason.clear();
    const QString file = dbFilePath();
    // A fifo would block the open and a link would send the writes elsewhere: only a regular
    // file, or none yet, is opened.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(std::filesystem::path(QFile::encodeName(file).toStdString()), error);
    // A failed status lookup (error set) does not stop the open. Only an item identified as
    // something other than a regular file is refused; a missing file is created below.
    if (!error && status.type() != std::filesystem::file_type::not_found
        && status.type() != std::filesystem::file_type::regular) {
        m_reason = QStringLiteral("%1 is not a regular file").arg(file);
        return false;
    }
    const QByteArray path = QFile::encodeName(file);
    // SQLITE_OPEN_NOFOLLOW makes SQLite itself refuse a link as well, which covers a link
    // appearing between the status check and the open.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.constData(), &myDb, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(myDb, kBusyTimeoutMs);
        return true;
    }
    // sqlite3_open_v2 normally returns a handle even on failure so that its message can be read; a
    // null handle means SQLite could not allocate one.
    m_reason = myDb ? QString::fromUtf8(sqlite3_errmsg(myDb)) : QStringLiteral("out of memory");
    closeDb();
    return false;
}

// After a failed open myDb is already null, so fail() keeps open()'s reason and only sets the
// description and logs.
bool dbViewController::openmyPresetsDb() { return open() || fail("openmyPresetsDb", kOpenFailed); }

bool dbViewController::createTableNamed(const QString& table, const QStringList& columns)
{
    // Only the exact column list of a known table is accepted, so no caller-given name reaches the
    // CREATE statement. For example, passing bookmarkColumnNames() for Presets fails here.
    if (columnsOf(table) != columns)
        return fail("createTableNamed", kCreateFailed);
    QStringList declarations{QStringLiteral("'ID' INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (int index = 0; index < columns.size(); ++index) {
        // List index equals field number in both tables, so indexes 21 to 41 are StrField21 to
        // StrField41, the same columns hasIntegerAffinity matches.
        const char* type = (index >= 21 && index < 42) ? "Integer" : "Text";
        declarations << QStringLiteral("'%1' %2").arg(columns.at(index), QLatin1String(type));
    }
    const QByteArray sql = QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' (%2)")
                               .arg(table, declarations.join(QStringLiteral(", ")))
                               .toUtf8();
    if (!myDb || sqlite3_exec(myDb, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("createTableNamed", kCreateFailed);
    return true;
}

bool dbViewController::tableExists(const QString& table)
{
    Statement query(myDb, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    if (!query.isPrepared())
        return false;
    query.bind(1, QString(), table);
    return query.step() == SQLITE_ROW;
}

bool dbViewController::linkToPresetsDB()
{
    m_failure.clear();
    if (!openmyPresetsDb())
        return false;
    // Two launches at once make the tables and the seed row once. A file that cannot take the
    // transaction (no database, or held too long) cannot take the tables either.
    Transaction setUp(myDb);
    if (!setUp.isBegun())
        return fail("createTableNamed", kCreateFailed);
    // The check runs inside the transaction and before the tables are made. Only the launch that
    // actually creates AppBookmarks writes the seed row; a second launch waiting on the lock then
    // finds the table and skips the seed.
    const bool hadBookmarks = tableExists(kBookmarksTable);
    if (!createTableNamed(kPresetsTable, presetColumnNames()) || !createTableNamed(kBookmarksTable, bookmarkColumnNames()))
        return false;
    if (!hadBookmarks) {
        const QStringList columns = bookmarkColumnNames();
        Row seed;
        for (int index = 0; index < kFieldCount; ++index)
            seed.withField(index, columns.at(index), index == 0 ? kDestinationBookmark : QString());
        if (!insertRow("linkToPresetsDB", kBookmarksTable, seed))
            return false;
    }
    if (!setUp.commit())
        return fail("linkToPresetsDB", kInsertFailed);
    closeDb();
    return true;
}

dbViewController::Row& dbViewController::Row::withField(int field, const QString& column, const QString& value)
{
    // For example, withField(0, ...) followed by withField(2, ...) finds size 1, not 2, and spoils
    // the row. Adding field 102 after a full row spoils it too.
    if (field != m_fields.size() || field >= kFieldCount)
        m_spoiled = true;
    else
        m_fields << qMakePair(column, value);
    return *this;
}

bool dbViewController::insertRecordIntoTableNamed(const QString& table, const Row& row)
{
    // Unlike the query methods, this leaves myDb open on success; insertPreset closes it
    // afterwards.
    if (!open())
        return fail("insertRecordIntoTableNamed", kOpenFailed);
    Transaction write(myDb);
    if (!write.isBegun())
        return fail("insertRecordIntoTableNamed", kInsertFailed);
    if (!insertRow("insertRecordIntoTableNamed", table, row))
        return false;
    if (!write.commit())
        return fail("insertRecordIntoTableNamed", kInsertFailed);
    return true;
}

bool dbViewController::insertRow(const char* operation, const QString& table, const Row& row)
{
    if (!row.isComplete())
        return fail(operation, kInsertFailed);
    QStringList columns;
    QStringList parameters;
    for (const auto& field : row.fields()) {
        // ID is refused so that SQLite always chooses it through AUTOINCREMENT. In the tables
        // createTableNamed makes, ID is the only unique column, so there the REPLACE part finds no
        // row to replace.
        if (!isKnownColumn(table, field.first) || field.first == QLatin1String("ID"))
            return fail(operation, kInsertFailed);
        columns << field.first;
        // Placeholders are numbered from 1 in field order, ?1 to ?102 for a complete row, matching
        // the bind indexes below.
        parameters << QStringLiteral("?%1").arg(parameters.size() + 1);
    }
    Statement insert(myDb, QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", "))));
    if (!insert.isPrepared())
        return fail(operation, kInsertFailed);
    for (int index = 0; index < row.fields().size(); ++index)
        insert.bind(index + 1, row.fields().at(index).first, row.fields().at(index).second);
    if (insert.step() != SQLITE_DONE)
        return fail(operation, kInsertFailed);
    return true;
}

bool dbViewController::insertPreset(const QStringList& values)
{
    m_failure.clear();
    const QStringList columns = presetColumnNames();
    Row row;
    // values.value(index) yields empty text for a missing index, so a shorter list still makes a
    // complete row; texts past index 101 are ignored.
    for (int index = 0; index < kFieldCount; ++index)
        row.withField(index, columns.at(index), values.value(index));
    const bool inserted = insertRecordIntoTableNamed(kPresetsTable, row);
    closeDb();
    return inserted;
}

bool dbViewController::insertSortingPresetToDB01(const QStringList& values) { return insertPreset(values); }

bool dbViewController::insertHTMLPresetToDB01(const QStringList& values) { return insertPreset(values); }

bool dbViewController::insertSortingPresetToDB02(const QStringList& values) { return insertPreset(values); }

std::optional<QString> dbViewController::checkPresetNameFromTableNamed(const QString& table,
                                                                       const QString& firstColumn,
                                                                       const QString& firstValue,
                                                                       const QString& secondColumn,
                                                                       const QString& secondValue)
{
    // An unknown name returns the member unchanged without touching the file, which is nullopt on
    // a fresh object.
    if (!isKnownColumn(table, firstColumn) || !isKnownColumn(table, secondColumn))
        return myPresetExist;
    m_failure.clear();
    Connection connection(*this, open());
    Statement query(myDb, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1 AND %3 = ?2 ORDER BY ID")
                              .arg(table, firstColumn, secondColumn));
    if (!query.isPrepared()) {
        readFailure("checkPresetNameFromTableNamed");
        return myPresetExist;
    }
    query.bind(1, firstColumn, firstValue);
    query.bind(2, secondColumn, secondValue);
    int status = SQLITE_ROW;
    // Each matching row overwrites the result, so under ORDER BY ID the newest row's column 1
    // wins. Column 1 is the first column after ID: NameOfPreset in Presets and StrField0 in
    // AppBookmarks.
    while ((status = query.step()) == SQLITE_ROW)
        myPresetExist = query.text(1);
    if (status != SQLITE_DONE)
        readFailure("checkPresetNameFromTableNamed");
    return myPresetExist;
}

std::optional<QStringList> dbViewController::checkForActionType(const QString& table, const QString& column,
                                                                const QString& value)
{
    if (!isKnownColumn(table, column))
        return myPresetsArrayToPass;
    m_failure.clear();
    Connection connection(*this, open());
    Statement query(myDb, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1 ORDER BY ID").arg(table, column));
    if (!query.isPrepared()) {
        readFailure("checkForActionType");
        return myPresetsArrayToPass;
    }
    query.bind(1, column, value);
    // Both members are reset before stepping, so the result holds only this query's rows and stays
    // nullopt when none match.
    myPresetsArray.clear();
    myPresetsArrayToPass.reset();
    int status = SQLITE_ROW;
    while ((status = query.step()) == SQLITE_ROW) {
        QStringList texts;
        // Starts at 1 to leave out ID, so each entry joins the 102 stored texts of one row.
        for (int index = 1; index < query.columnCount(); ++index)
            texts << query.text(index);
        myPresetsArray << texts.join(QLatin1Char('|'));
        myPresetsArrayToPass = myPresetsArray;
    }
    if (status != SQLITE_DONE)
        readFailure("checkForActionType");
    return myPresetsArrayToPass;
}

std::optional<QString> dbViewController::removePresetFromDatabase(const QString& table, const QString& name,
                                                                  const QString& process)
{
    // AppBookmarks is a known table but has no NameOfPreset column, so the prepare below fails and
    // it also yields "preset not found".
    if (columnsOf(table).isEmpty())
        return QStringLiteral("preset not found");
    Connection connection(*this, open());
    if (!connection.isOpen())
        return std::nullopt;
    Statement remove(myDb, QStringLiteral("DELETE FROM %1 WHERE NameOfPreset = ?1 AND Process = ?2").arg(table));
    if (!remove.isPrepared())
        return QStringLiteral("preset not found");
    remove.bind(1, QStringLiteral("NameOfPreset"), name);
    remove.bind(2, QStringLiteral("Process"), process);
    if (remove.step() != SQLITE_DONE)
        return std::nullopt;
    // A DELETE that matches nothing also finishes with SQLITE_DONE, so "preset removed" comes back
    // even when no row was there.
    myPresetExist = QStringLiteral("preset removed");
    return myPresetExist;
}

QMap<QString, QString> dbViewController::getSelectedPreset(const QString& table, const QString& name,
                                                           const QString& process)
{
    QMap<QString, QString> preset;
    if (columnsOf(table).isEmpty())
        return preset;
    m_failure.clear();
    Connection connection(*this, open());
    Statement query(myDb,
                    QStringLiteral("SELECT * FROM %1 WHERE NameOfPreset = ?1 AND Process = ?2 ORDER BY ID").arg(table));
    if (!query.isPrepared()) {
        readFailure("getSelectedPreset");
        return preset;
    }
    query.bind(1, QStringLiteral("NameOfPreset"), name);
    query.bind(2, QStringLiteral("Process"), process);
    int status = SQLITE_ROW;
    while ((status = query.step()) == SQLITE_ROW) {
        for (int index = 1; index < query.columnCount(); ++index)
            preset.insert(query.columnName(index), query.text(index));
    }
    if (status != SQLITE_DONE) {
        readFailure("getSelectedPreset");
        // A read that fails partway returns an empty map rather than a partial row.
        return {};
    }
    return preset;
}

std::optional<QList<dbViewController::StoredPreset>> dbViewController::presetsOfProcess(const QString& process)
{
    m_failure.clear();
    Connection connection(*this, open());
    Statement query(myDb, QStringLiteral("SELECT * FROM Presets WHERE Process = ?1 ORDER BY ID"));
    if (!query.isPrepared()) {
        readFailure("presetsOfProcess");
        return std::nullopt;
    }
    query.bind(1, QStringLiteral("Process"), process);
    QList<StoredPreset> rows;
    int status = SQLITE_ROW;
    while ((status = query.step()) == SQLITE_ROW) {
        // Column 0 is ID, read as an integer; the texts start at column 1.
        StoredPreset row{query.integer(0), {}};
        for (int index = 1; index < query.columnCount(); ++index)
            row.texts << query.text(index);
        rows << row;
    }
    if (status != SQLITE_DONE) {
        readFailure("presetsOfProcess");
        return std::nullopt;
    }
    return rows;
}

QMap<QString, QString> dbViewController::getPresetWithID(qint64 id)
{
    m_failure.clear();
    Connection connection(*this, open());
    Statement query(myDb, QStringLiteral("SELECT * FROM Presets WHERE ID = ?1"));
    if (!query.isPrepared()) {
        readFailure("getPresetWithID");
        return {};
    }
    query.bindInteger(1, id);
    QMap<QString, QString> preset;
    // ID is the primary key, so one step is enough. SQLITE_DONE means there is no such row and
    // leaves the map empty without setting failure().
    const int status = query.step();
    if (status == SQLITE_ROW) {
        for (int index = 1; index < query.columnCount(); ++index)
            preset.insert(query.columnName(index), query.text(index));
    } else if (status != SQLITE_DONE) {
        readFailure("getPresetWithID");
    }
    return preset;
}

bool dbViewController::removePresetWithID(qint64 id)
{
    m_failure.clear();
    Connection connection(*this, open());
    Statement remove(myDb, QStringLiteral("DELETE FROM Presets WHERE ID = ?1"));
    if (!remove.isPrepared())
        return fail("removePresetWithID", kInsertFailed);
    remove.bindInteger(1, id);
    // Deleting an absent ID also ends in SQLITE_DONE, so it counts as success.
    if (remove.step() != SQLITE_DONE)
        return fail("removePresetWithID", kInsertFailed);
    return true;
}

std::optional<int> dbViewController::getAllRowsFromTableNamed(const QString& table)
{
    if (columnsOf(table).isEmpty())
        return std::nullopt;
    // Sets no failure(): an unopened file and a failed read both return nullopt.
    Connection connection(*this, open());
    Statement query(myDb, QStringLiteral("SELECT * FROM %1").arg(table));
    if (!query.isPrepared())
        return std::nullopt;
    int rows = 0;
    int status = SQLITE_ROW;
    while ((status = query.step()) == SQLITE_ROW)
        ++rows;
    if (status != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

bool dbViewController::hSaveSecurityScopedBookmarks(const QByteArray& bookmark)
{
    // The bytes must resolve through QVbookmarks before the file is even opened.
    if (QVbookmarks().urlForBookmark(bookmark).isEmpty())
        return false;
    Connection connection(*this, open());
    Statement update(myDb,
                     QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE StrField0 = ?2").arg(kBookmarksTable, kBookmarkColumn));
    if (!update.isPrepared())
        return false;
    // bindBlob is used rather than bind() because StrField1 is a Text column and the reference
    // must keep its exact bytes. The key is bound as text, as the seed row's StrField0 was.
    update.bindBlob(1, bookmark);
    update.bindText(2, kDestinationBookmark);
    if (update.step() != SQLITE_DONE)
        return false;
    // An UPDATE that matches no row still ends in SQLITE_DONE, so only the change count shows that
    // the seed row existed.
    return sqlite3_changes(myDb) > 0;
}

std::optional<QByteArray> dbViewController::hGetBookMarkedFolders(const QString& table, const QString& firstColumn,
                                                                  const QString& firstValue,
                                                                  const QString& secondColumn,
                                                                  const QString& secondValue,
                                                                  const QString& selectedColumn)
{
    if (!isKnownColumn(table, firstColumn) || !isKnownColumn(table, secondColumn)
        || !isKnownColumn(table, selectedColumn))
        return mySearchValue4;
    Connection connection(*this, open());
    Statement query(myDb, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 AND %4 = ?2 ORDER BY ID")
                              .arg(selectedColumn, table, firstColumn, secondColumn));
    if (!query.isPrepared())
        return mySearchValue4;
    query.bind(1, firstColumn, firstValue);
    query.bind(2, secondColumn, secondValue);
    // Every value is read as bytes, so a text column yields its UTF-8 and a NULL sets an empty
    // byte array. The last matching row wins, and a failed step just ends the loop without setting
    // failure().
    while (query.step() == SQLITE_ROW)
        mySearchValue4 = query.blob(0);
    return mySearchValue4;
}

bool dbViewController::SaveImagesToSql(const QByteArray& image, const QString& address)
{
    // Uses whatever connection myDb holds and opens none. With myDb null the statement is not
    // prepared, and the log line says there is no open database.
    Statement insert(myDb, QStringLiteral("INSERT INTO IMAGES (URL, IMAGE) VALUES (?1, ?2)"));
    if (!insert.isPrepared()) {
        const QString error = myDb ? QString::fromUtf8(sqlite3_errmsg(myDb)) : QStringLiteral("no open database");
        Log::line(QStringLiteral("SaveBody: Failed from sqlite3_prepare_v2. Error is:  %1").arg(error));
        return false;
    }
    insert.bindText(1, address);
    insert.bindBlob(2, image);
    return insert.step() == SQLITE_DONE;
}

std::optional<QByteArray> dbViewController::LoadImagesFromSql(const QString& address)
{
    Statement query(myDb, QStringLiteral("SELECT IMAGE FROM IMAGES WHERE URL = ?1"));
    if (!query.isPrepared())
        return std::nullopt;
    query.bindText(1, address);
    if (query.step() != SQLITE_ROW)
        return std::nullopt;
    return query.blob(0);
}
