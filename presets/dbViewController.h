#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// The presets database: one SQLite file, $XDG_DATA_HOME/TessvikAppCom/Korvalume9.sql, with the
// tables `Presets` (one row per named preset) and `AppBookmarks`. Every caller makes a fresh
// object for its piece of work; each operation opens the file and closes it again.
//
// Values (texts, and the bytes of folder references and pictures) are always bound as
// parameters; only the fixed table and column names below ever appear in statement text. The
// columns declared "Integer" (StrField21 to StrField41) would turn a number-like text into a
// number ("007" would come back as "7"), so their values are stored as BLOBs of the UTF-8 text
// and every text comes back as written.
//
// A file that cannot be opened, a table that cannot be made or a row that cannot be stored is
// logged with its description, kept in failure() and answered with false; nothing throws. The
// queries keep failure() too when the file cannot be opened or read, so that "none found" (an
// empty failure()) and "cannot read" differ; reason() then holds SQLite's own words.
//
// Every connection waits a few seconds for a file another window is writing, and each write is
// one transaction, so that windows saving and listing at once all land.
//
// The file is opened only where it is a regular file: a link at its name (not followed) or any
// other kind of item there fails to open, and nothing is written through it.
class dbViewController {
public:
    static constexpr int kFieldCount = 102;
    // A stored text longer than this many bytes comes back cut to them: no control holds a
    // value anywhere near as long (the loaders refuse one over a third of it), and a damaged or
    // hostile file neither fills the memory nor stalls the window that shows it.
    static constexpr int kLongestText = 512 * 1024;
    static inline const QString kPresetsTable = QStringLiteral("Presets");
    static inline const QString kBookmarksTable = QStringLiteral("AppBookmarks");

    // NameOfPreset, Process, Action, StrField3 ... StrField101.
    static QStringList presetColumnNames();
    // StrField0 ... StrField101.
    static QStringList bookmarkColumnNames();

    dbViewController() = default;
    ~dbViewController();
    dbViewController(const dbViewController&) = delete;
    dbViewController& operator=(const dbViewController&) = delete;

    // The path of Korvalume9.sql, after making sure its folder exists.
    QString dbFilePath();
    // Opens (and if need be creates) the file into myDb.
    bool openmyPresetsDb();
    // CREATE TABLE IF NOT EXISTS on the open connection: ID, then the 102 columns, declared
    // "Text" (1 to 21), "Integer" (22 to 42) and "Text" (43 to 102).
    bool createTableNamed(const QString& table, const QStringList& columns);
    // The set-up run at every launch: both tables made when missing, the AppBookmarks seed row
    // written when that table was made. False, with failure() set, when the file cannot be
    // opened or a table cannot be made.
    bool linkToPresetsDB();
    // The column and value pairs of one row, given field by field in order: withField(0, ...)
    // first and withField(101, ...) last, as the pairs withField0: ... withField101: of the
    // original interface.
    class Row {
    public:
        // A field given out of its turn spoils the row, which is then never stored.
        Row& withField(int field, const QString& column, const QString& value);
        // All 102 fields, each given in its turn.
        bool isComplete() const { return !m_spoiled && m_fields.size() == kFieldCount; }
        const QList<QPair<QString, QString>>& fields() const { return m_fields; }

    private:
        QList<QPair<QString, QString>> m_fields;
        bool m_spoiled = false;
    };

    // One INSERT OR REPLACE of a complete row of the table's own columns, in a transaction of
    // its own; opens its own connection and leaves it open for the caller to close.
    bool insertRecordIntoTableNamed(const QString& table, const Row& row);
    // Stores one preset row from the 102 texts of field indexes 0 to 101 (missing ones empty).
    bool insertSortingPresetToDB01(const QStringList& values);
    bool insertHTMLPresetToDB01(const QStringList& values);
    bool insertSortingPresetToDB02(const QStringList& values);

    // The NameOfPreset of the last row whose two columns hold the two values; nothing when none.
    std::optional<QString> checkPresetNameFromTableNamed(const QString& table, const QString& firstColumn,
                                                         const QString& firstValue, const QString& secondColumn,
                                                         const QString& secondValue);
    // Every matching row, oldest first, as its 102 texts joined by "|"; nothing when none.
    std::optional<QStringList> checkForActionType(const QString& table, const QString& column,
                                                  const QString& value);
    // "preset removed" once the delete ran; "preset not found" when it cannot be prepared;
    // nothing when the file cannot be opened or the delete fails.
    std::optional<QString> removePresetFromDatabase(const QString& table, const QString& name,
                                                    const QString& process);
    // Column name to text of the most recently stored matching row; empty when none.
    QMap<QString, QString> getSelectedPreset(const QString& table, const QString& name, const QString& process);

    // One stored preset row: its ID and its 102 texts, kept apart so that no text is ever split.
    struct StoredPreset {
        qint64 id = 0;
        QStringList texts;
    };
    // The rows of a Process in Presets, oldest first; an empty list when none; nothing, with
    // failure(), when the file cannot be read.
    std::optional<QList<StoredPreset>> presetsOfProcess(const QString& process);
    // Column name to text of the Presets row with this ID; empty when there is none or the file
    // cannot be read (failure() tells which).
    QMap<QString, QString> getPresetWithID(qint64 id);
    // Deletes the Presets row with this ID; false, with failure(), when the file cannot be
    // written. A row that is not there is no failure.
    bool removePresetWithID(qint64 id);

    // The number of rows of one of the two tables, stepped through without reading them;
    // nothing when the table cannot be read.
    std::optional<int> getAllRowsFromTableNamed(const QString& table);
    // Keeps a folder reference made by QVbookmarks as a BLOB in StrField1 of the AppBookmarks
    // row "myAppDestBookmark", replacing the one kept before; false for bytes that resolve to no
    // folder or file, for a file without that row, or when the file cannot be written.
    bool hSaveSecurityScopedBookmarks(const QByteArray& bookmark);
    // The bytes of the selected column of the last row whose two columns hold the two values,
    // kept in mySearchValue4; nothing when no row matches or a name is not one of the table's.
    std::optional<QByteArray> hGetBookMarkedFolders(const QString& table, const QString& firstColumn,
                                                    const QString& firstValue, const QString& secondColumn,
                                                    const QString& secondValue, const QString& selectedColumn);
    // Stores picture bytes under an address in a table IMAGES (URL, IMAGE) on the connection
    // already open in myDb, which stays open; the program makes no such table. A store that
    // cannot be prepared is logged with SQLite's message; false when nothing was stored.
    bool SaveImagesToSql(const QByteArray& image, const QString& address);
    // The IMAGE bytes of the first row of the address; nothing when there is none.
    std::optional<QByteArray> LoadImagesFromSql(const QString& address);

    // A text kept for the caller.
    QString myPresetValueStr() const { return m_presetValueStr; }
    void setMyPresetValueStr(const QString& value) { m_presetValueStr = value; }

    // The description of the last failure ("Presets Db failed to open.", "Presets Table failed to
    // create.", "Error updating table.", "Presets Db failed to read."); empty when none.
    QString failure() const { return m_failure; }
    // Why, in SQLite's words ("file is not a database") or the file's ("not a regular file").
    QString reason() const { return m_reason; }
    void closeDb();

    sqlite3* myDb = nullptr;
    std::optional<QString> myPresetExist;
    QStringList myPresetsArray;
    std::optional<QStringList> myPresetsArrayToPass;
    std::optional<QByteArray> mySearchValue4;
    // An empty list that no operation uses.
    const QStringList myEmptyArray;

    // Makes no table: the set-up makes them.
    void creatTableIfNotExist() {}

private:
    // Opens the file into myDb; false, with myDb null, when it cannot be opened.
    bool open();
    bool fail(const char* operation, const QString& description);
    bool tableExists(const QString& table);
    bool insertPreset(const QStringList& values);
    // One INSERT of a complete row on the open connection; false, with failure(), otherwise.
    bool insertRow(const char* operation, const QString& table, const Row& row);

    // Records a query that could not open or read the file.
    void readFailure(const char* operation);

    QString m_failure;
    QString m_reason;
    QString m_presetValueStr;
};
