/*
 * Tests dbViewController, a store of presets and folder references kept in an SQLite file, against
 * a real file. The fixture points XDG_DATA_HOME at a new temporary directory for each test, so the
 * file that folder() and file() name starts out absent. Tests write through the controller's
 * insert methods and read back two ways: through its own queries, and through query(), which opens
 * the file read-only with SQLite directly. Other cases seed odd files, run a second process with
 * fork, or put a link or a fifo at the file's path. The failures must be reported through
 * failure() and reason(), never crash.
 */
#include "presets/dbViewController.h"
#include "services/QVbookmarks.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every test gets its own data home, so each starts without a presets file.
class PresetsDatabase : public ::testing::Test {
protected:
    // The old XDG_DATA_HOME is saved before it is overridden, so TearDown can put it back. The
    // ASSERT stops the test if the temporary directory could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_previous); }

    QString folder() const { return m_home.filePath(QStringLiteral("TessvikAppCom")); }
    QString file() const { return folder() + QStringLiteral("/Korvalume9.sql"); }

    // Reads the file with SQLite itself: the rows of a query, each column as text ("<null>"
    // for NULL), and the storage class of each value.
    struct Result {
        QList<QStringList> rows;
        QList<QStringList> types;
    };
    // Failures here are EXPECTs, not ASSERTs, so a failed open or prepare marks the test failed
    // but still returns an empty Result. The null check on statement keeps the loop from stepping
    // nothing. Any storage class other than NULL, TEXT, BLOB or FLOAT is reported as "integer".
    Result query(const QString& sql) const
    {
        Result result;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            QStringList types;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const int type = sqlite3_column_type(statement, column);
                types << QString::fromLatin1(type == SQLITE_NULL    ? "null"
                                             : type == SQLITE_TEXT  ? "text"
                                             : type == SQLITE_BLOB  ? "blob"
                                             : type == SQLITE_FLOAT ? "real"
                                                                    : "integer");
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // sqlite3_column_text turns a number into its text, so an integer 7 reads as "7".
                // NULL is told apart as "<null>", so an empty text and NULL never compare equal.
                row << (type == SQLITE_NULL ? QStringLiteral("<null>") : QString::fromUtf8(text));
            }
            result.rows << row;
            result.types << types;
        }
        // These run even when prepare failed; SQLite accepts a null statement and a null handle
        // here.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    void execute(const QString& sql) const
    {
        // The folder is made first, because sqlite3_open creates a missing file but not a missing
        // directory.
        QDir().mkpath(folder());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        // SQLite's error message, if any, is streamed into the failure. sqlite3_free accepts the
        // null pointer left when there is none.
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Builds a full row: name, process and action, then "v<index>" for every later field. For
    // example, preset("Mine", "addTint") gives "Mine", "addTint", "Edit", "v3", … "v101", 102
    // texts in all.
    static QStringList preset(const QString& name, const QString& process, const QString& action = QStringLiteral("Edit"))
    {
        QStringList values{name, process, action};
        for (int index = 3; index < dbViewController::kFieldCount; ++index)
            values << QStringLiteral("v%1").arg(index);
        return values;
    }

    // Uses a fresh controller for each call, so no state carries over from an earlier store.
    static bool store(const QStringList& values) { return dbViewController().insertSortingPresetToDB01(values); }

    // Removed with the fixture, together with the presets file inside it.
    QTemporaryDir m_home;
    QByteArray m_previous;
};

TEST_F(PresetsDatabase, FirstLaunchCreatesBothTablesAndOneSeedRow)
{
    EXPECT_TRUE(dbViewController().linkToPresetsDB());
    ASSERT_TRUE(QFile::exists(file()));

    // Only the two program tables are listed, in name order, so the comparison does not depend on
    // other tables SQLite keeps.
    const Result tables = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                               "AND name IN ('Presets', 'AppBookmarks') ORDER BY name"));
    EXPECT_EQ(tables.rows, (QList<QStringList>{{QStringLiteral("AppBookmarks")}, {QStringLiteral("Presets")}}));

    // Declared types by position: ID, then 21 Text, 21 Integer and 60 Text columns.
    for (const QString& table : {QStringLiteral("Presets"), QStringLiteral("AppBookmarks")}) {
        const Result columns = query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        // 103 columns: ID plus 102 fields. Column i holds field i-1, so columns 22 to 42 are
        // StrField21 to StrField41, the 21 declared Integer. The CREATE statement checked below
        // shows the same boundaries.
        ASSERT_EQ(columns.rows.size(), 103) << table.toStdString();
        EXPECT_EQ(columns.rows.at(0).at(1), QStringLiteral("ID"));
        EXPECT_EQ(columns.rows.at(0).at(2), QStringLiteral("INTEGER"));
        for (int index = 1; index <= 102; ++index) {
            const QString expected = (index >= 22 && index <= 42) ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
            EXPECT_EQ(columns.rows.at(index).at(2).toUpper(), expected) << table.toStdString() << " column " << index;
        }
        // The statement kept in the file names the types as earlier versions wrote them.
        const QString sql = query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table)).rows.at(0).at(0);
        EXPECT_TRUE(sql.contains(QLatin1String("'StrField20' Text, 'StrField21' Integer"))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QLatin1String("'StrField41' Integer, 'StrField42' Text"))) << sql.toStdString();
    }
    EXPECT_EQ(query(QStringLiteral("PRAGMA table_info(Presets)")).rows.at(1).at(1), QStringLiteral("NameOfPreset"));
    EXPECT_EQ(query(QStringLiteral("PRAGMA table_info(Presets)")).rows.at(4).at(1), QStringLiteral("StrField3"));
    EXPECT_EQ(query(QStringLiteral("PRAGMA table_info(AppBookmarks)")).rows.at(102).at(1), QStringLiteral("StrField101"));

    const Result seed = query(QStringLiteral("SELECT * FROM AppBookmarks"));
    ASSERT_EQ(seed.rows.size(), 1);
    // Column 0 is ID and column 1 is StrField0, which holds the seed's key.
    EXPECT_EQ(seed.rows.at(0).at(1), QStringLiteral("myAppDestBookmark"));
    for (int column = 2; column <= 102; ++column)
        EXPECT_EQ(seed.rows.at(0).at(column), QString()) << "column " << column;
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM Presets")).rows.at(0).at(0), QStringLiteral("0"));
}

TEST_F(PresetsDatabase, LaterLaunchesChangeNothing)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    ASSERT_TRUE(store(preset(QStringLiteral("Mine"), QStringLiteral("addTint"))));
    // A hash of the whole file, taken before two more links. Identical bytes afterwards show a
    // later launch writes nothing, not even a second seed row.
    const QString before = korv::test::sha256(file());
    EXPECT_TRUE(dbViewController().linkToPresetsDB());
    EXPECT_TRUE(dbViewController().linkToPresetsDB());
    EXPECT_EQ(korv::test::sha256(file()), before);
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM AppBookmarks")).rows.at(0).at(0), QStringLiteral("1"));
}

TEST_F(PresetsDatabase, ExistingFileWithoutTablesGetsThem)
{
    struct Case {
        const char* name;
        QString setup;
        int presetRows;
        int bookmarkRows;
    };
    // Each case gives the row counts expected after linking. A Presets table made beforehand keeps
    // its row. An AppBookmarks table made beforehand gets no seed row, so seeding goes with
    // creating that table.
    const QList<Case> cases{
        {"empty file", QString(), 0, 1},
        {"foreign table only", QStringLiteral("CREATE TABLE Other (x TEXT);"), 0, 1},
        {"presets without bookmarks",
         QStringLiteral("CREATE TABLE Presets (ID INTEGER PRIMARY KEY AUTOINCREMENT, NameOfPreset Text, Process Text);"
                        "INSERT INTO Presets (NameOfPreset, Process) VALUES ('Kept', 'framing');"),
         1, 1},
        {"bookmarks without presets",
         QStringLiteral("CREATE TABLE AppBookmarks (ID INTEGER PRIMARY KEY AUTOINCREMENT, StrField0 Text);"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new empty file, so no case inherits another's tables.
        QFile::remove(file());
        QDir().mkpath(folder());
        QFile touch(file());
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
        touch.close();
        if (!c.setup.isEmpty())
            execute(c.setup);

        EXPECT_TRUE(dbViewController().linkToPresetsDB());
        // value(0).value(0) yields an empty string when the table is missing, so that case fails
        // as a mismatch instead of crashing on at().
        EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM Presets")).rows.value(0).value(0),
                  QString::number(c.presetRows));
        EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM AppBookmarks")).rows.value(0).value(0),
                  QString::number(c.bookmarkRows));
    }
}

TEST_F(PresetsDatabase, FilesThatCannotBeUsedAreReportedNotFatal)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        QString failure;
    };
    // The two ways the file can be unusable: a directory at its path fails at the open step. A
    // file of junk opens, because SQLite reads a file's header only when the first statement runs,
    // and then fails when the table is created.
    const QList<Case> cases{
        {"a folder where the file should be", [this] { QDir().mkpath(file()); },
         QStringLiteral("Presets Db failed to open.")},
        {"a file that is no database",
         [this] {
             QDir().mkpath(folder());
             QFile garbage(file());
             ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
             // 4096 bytes of 'x' carry no SQLite header.
             garbage.write(QByteArray(4096, 'x'));
         },
         QStringLiteral("Presets Table failed to create.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case; the first case puts a directory where the file would be.
        QDir(folder()).removeRecursively();
        c.setup();
        // Made just before the controller, so the capture holds only the lines that this link
        // attempt writes.
        korv::test::LogCapture log;
        dbViewController db;
        EXPECT_FALSE(db.linkToPresetsDB());
        EXPECT_EQ(db.failure(), c.failure);
        // The handle is left null after a failed link, with no connection kept.
        EXPECT_EQ(db.myDb, nullptr);
        // The expected line names the step that failed, chosen from the message's prefix: for
        // example "Presets Db failed to open." becomes "dbViewController openmyPresetsDb: Presets
        // Db failed to open.".
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("dbViewController %1: %2")
                                               .arg(c.failure.startsWith(QLatin1String("Presets Db"))
                                                        ? QStringLiteral("openmyPresetsDb")
                                                        : QStringLiteral("createTableNamed"),
                                                    c.failure)});
        // The queries find nothing there and say so the ordinary way.
        EXPECT_FALSE(dbViewController().checkForActionType(QStringLiteral("Presets"), QStringLiteral("Process"),
                                                            QStringLiteral("addTint")));
        EXPECT_TRUE(dbViewController()
                        .getSelectedPreset(QStringLiteral("Presets"), QStringLiteral("a"), QStringLiteral("b"))
                        .isEmpty());
    }
}

TEST_F(PresetsDatabase, RowsAreAddedNeverReplacedAndListedOldestFirst)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    // For checkForActionType, finding no row gives no value at all, not an empty list.
    EXPECT_FALSE(dbViewController().checkForActionType(QStringLiteral("Presets"), QStringLiteral("Process"),
                                                        QStringLiteral("addTint")));

    QStringList first = preset(QStringLiteral("Mine"), QStringLiteral("addTint"));
    QStringList second = first;
    // The copy differs from the first only in field 3, with the same name and process, so the two
    // rows can be told apart.
    second[3] = QStringLiteral("second");
    ASSERT_TRUE(store(first));
    ASSERT_TRUE(store(preset(QStringLiteral("Other"), QStringLiteral("framing"))));
    ASSERT_TRUE(store(second));

    const std::optional<QStringList> rows = dbViewController().checkForActionType(
        QStringLiteral("Presets"), QStringLiteral("Process"), QStringLiteral("addTint"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // Rows come back in the order they were stored, each row's fields joined by '|'. 102 fields
    // give 101 separators.
    EXPECT_EQ(rows->at(0), first.join(QLatin1Char('|')));
    EXPECT_EQ(rows->at(1), second.join(QLatin1Char('|')));
    EXPECT_EQ(rows->at(0).count(QLatin1Char('|')), 101);
    EXPECT_TRUE(rows->at(0).startsWith(QLatin1String("Mine|addTint|Edit|")));

    // The most recently stored of two rows with the same name wins when read.
    const QMap<QString, QString> read =
        dbViewController().getSelectedPreset(QStringLiteral("Presets"), QStringLiteral("Mine"), QStringLiteral("addTint"));
    EXPECT_EQ(read.size(), 102);
    EXPECT_EQ(read.value(QStringLiteral("StrField3")), QStringLiteral("second"));
    EXPECT_EQ(read.value(QStringLiteral("StrField101")), QStringLiteral("v101"));
    EXPECT_EQ(read.value(QStringLiteral("Action")), QStringLiteral("Edit"));

    // A short argument list fills the missing fields with empty texts, never NULL.
    ASSERT_TRUE(store({QStringLiteral("Short"), QStringLiteral("batchQR"), QStringLiteral("FileManagement")}));
    // Asks for fields that the three-value store never supplied.
    const Result stored = query(QStringLiteral("SELECT StrField3, StrField21, StrField101 FROM Presets "
                                               "WHERE NameOfPreset = 'Short'"));
    // Each field equals QString(), which matches an empty text but not the "<null>" that query()
    // gives for NULL.
    EXPECT_EQ(stored.rows, (QList<QStringList>{{QString(), QString(), QString()}}));
}

TEST_F(PresetsDatabase, TwoProcessesAddingAndListingAtOnceAllLand)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    // As two windows do: each adds 100 presets and lists its function's presets after each.
    const auto addAndList = [](const char* who) {
        int failures = 0;
        for (int index = 0; index < 100; ++index) {
            if (!store(preset(QStringLiteral("%1 %2").arg(QLatin1String(who)).arg(index), QStringLiteral("addTint"))))
                ++failures;
            if (!dbViewController().presetsOfProcess(QStringLiteral("addTint")))
                ++failures;
        }
        return failures;
    };
    // The child runs the same loop against the same file at the same time as the parent.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0)
        _exit(addAndList("other") == 0 ? 0 : 1);
    EXPECT_EQ(addAndList("this"), 0);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // 200 rows, 100 from each process, show that no store was lost while the two writers ran
    // together.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM Presets")).rows, (QList<QStringList>{{QStringLiteral("200")}}));
}

TEST_F(PresetsDatabase, AValueLongerThanAnyControlHoldsComesBackCutShort)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    QStringList values = preset(QStringLiteral("Huge"), QStringLiteral("addTint"));
    // 50 million characters in field 20; the stored row must come back cut to kLongestText.
    values[20] = QString(50'000'000, QLatin1Char('A'));
    ASSERT_TRUE(store(values));
    const QMap<QString, QString> read =
        dbViewController().getSelectedPreset(QStringLiteral("Presets"), QStringLiteral("Huge"), QStringLiteral("addTint"));
    EXPECT_EQ(read.value(QStringLiteral("StrField20")).size(), dbViewController::kLongestText);
    // The neighbouring field is unaffected by the cut.
    EXPECT_EQ(read.value(QStringLiteral("StrField19")), QStringLiteral("v19"));
}

TEST_F(PresetsDatabase, TextsComeBackExactlyAsWritten)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    // Number-like texts in the columns declared "Integer", and texts with quotes and separators.
    const QList<QPair<int, QString>> fields{
        {21, QStringLiteral("007")}, {22, QStringLiteral("000000")}, {23, QStringLiteral("1.50")},
        {24, QStringLiteral("1e3")}, {25, QStringLiteral(" 12 ")},   {26, QStringLiteral("FFFFFF")},
        {27, QStringLiteral("")},    {41, QStringLiteral("-0")},     {20, QStringLiteral("007")},
        {42, QStringLiteral("007")}, {5, QStringLiteral("it's \"quoted\"")},
        {6, QStringLiteral("ÆØÅ ✓")},
    };
    QStringList values = preset(QStringLiteral("Bob's tint"), QStringLiteral("addTint"));
    for (const auto& field : fields)
        values[field.first] = field.second;
    ASSERT_TRUE(store(values));

    const QMap<QString, QString> read = dbViewController().getSelectedPreset(
        QStringLiteral("Presets"), QStringLiteral("Bob's tint"), QStringLiteral("addTint"));
    for (const auto& field : fields)
        EXPECT_EQ(read.value(QStringLiteral("StrField%1").arg(field.first)), field.second) << field.first;
    const std::optional<QStringList> listed = dbViewController().checkForActionType(
        QStringLiteral("Presets"), QStringLiteral("Process"), QStringLiteral("addTint"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->value(0), values.join(QLatin1Char('|')));

    // An independent reader sees the declared types unchanged and the texts stored whole.
    const Result raw = query(QStringLiteral("SELECT StrField21, StrField20, StrField42 FROM Presets"));
    // All three read "007" directly from the file, so even the Integer-declared column kept the
    // text as written.
    EXPECT_EQ(raw.rows.value(0), (QStringList{QStringLiteral("007"), QStringLiteral("007"), QStringLiteral("007")}));
}

TEST_F(PresetsDatabase, NumbersStoredByEarlierVersionsStillRead)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    // Written as SQL literals, as old files hold them. Integer affinity makes SQLite store '007'
    // as the integer 7, so it reads back "7". The empty text stays an empty text, and StrField50,
    // never set, is NULL and reads as an empty string.
    execute(QStringLiteral("INSERT INTO Presets (NameOfPreset, Process, Action, StrField21, StrField22) "
                           "VALUES ('Old', 'framing', 'Edit', '007', '')"));
    const QMap<QString, QString> read =
        dbViewController().getSelectedPreset(QStringLiteral("Presets"), QStringLiteral("Old"), QStringLiteral("framing"));
    EXPECT_EQ(read.value(QStringLiteral("StrField21")), QStringLiteral("7"));
    EXPECT_EQ(read.value(QStringLiteral("StrField22")), QString());
    EXPECT_EQ(read.value(QStringLiteral("StrField50")), QString());
}

TEST_F(PresetsDatabase, NamesAreMatchedPerProcessAndCaseSensitively)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    ASSERT_TRUE(store(preset(QStringLiteral("Bob's"), QStringLiteral("addTint"))));
    ASSERT_TRUE(store(preset(QStringLiteral("Bob's"), QStringLiteral("framing"))));

    const auto clash = [](const QString& name, const QString& process) {
        // The lookup gives back the stored name when both the name and the process match, and no
        // value otherwise.
        return dbViewController().checkPresetNameFromTableNamed(QStringLiteral("Presets"), QStringLiteral("NameOfPreset"),
                                                                name, QStringLiteral("Process"), process);
    };
    EXPECT_EQ(clash(QStringLiteral("Bob's"), QStringLiteral("addTint")), QStringLiteral("Bob's"));
    // "bob's" misses "Bob's", so the match is case-sensitive.
    EXPECT_FALSE(clash(QStringLiteral("bob's"), QStringLiteral("addTint")));
    EXPECT_FALSE(clash(QStringLiteral("Bob's"), QStringLiteral("roundings")));

    // Removes by name and process, so the "framing" row of the same name stays.
    EXPECT_EQ(dbViewController().removePresetFromDatabase(QStringLiteral("Presets"), QStringLiteral("Bob's"),
                                                          QStringLiteral("addTint")),
              QStringLiteral("preset removed"));
    EXPECT_FALSE(clash(QStringLiteral("Bob's"), QStringLiteral("addTint")));
    EXPECT_EQ(clash(QStringLiteral("Bob's"), QStringLiteral("framing")), QStringLiteral("Bob's"));
    EXPECT_EQ(dbViewController()
                  .getSelectedPreset(QStringLiteral("Presets"), QStringLiteral("Bob's"), QStringLiteral("framing"))
                  .value(QStringLiteral("Process")),
              QStringLiteral("framing"));

    // Two rows of one name and process go together.
    ASSERT_TRUE(store(preset(QStringLiteral("Twice"), QStringLiteral("framing"))));
    ASSERT_TRUE(store(preset(QStringLiteral("Twice"), QStringLiteral("framing"))));
    EXPECT_EQ(dbViewController().removePresetFromDatabase(QStringLiteral("Presets"), QStringLiteral("Twice"),
                                                          QStringLiteral("framing")),
              QStringLiteral("preset removed"));
    // One removal call took both rows of that name and process.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM Presets WHERE NameOfPreset = 'Twice'")).rows.at(0).at(0),
              QStringLiteral("0"));
}

TEST_F(PresetsDatabase, OnlyTheProgramsOwnNamesReachStatements)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    ASSERT_TRUE(store(preset(QStringLiteral("Mine"), QStringLiteral("addTint"))));
    // A text made to extend a statement if it were pasted in as a table or column name.
    const QString hostile = QStringLiteral("Process = Process; DROP TABLE Presets; --");

    // Each hostile name given as a table or column name finds nothing, rather than running.
    EXPECT_FALSE(dbViewController().checkForActionType(QStringLiteral("Presets"), hostile, QStringLiteral("x")));
    EXPECT_FALSE(dbViewController().checkForActionType(hostile, QStringLiteral("Process"), QStringLiteral("x")));
    EXPECT_FALSE(dbViewController().checkPresetNameFromTableNamed(QStringLiteral("Presets"), hostile,
                                                                  QStringLiteral("x"), QStringLiteral("Process"),
                                                                  QStringLiteral("addTint")));
    EXPECT_TRUE(dbViewController().getSelectedPreset(hostile, QStringLiteral("Mine"), QStringLiteral("addTint")).isEmpty());
    dbViewController::Row row;
    // Field 0 is given the hostile text as its column name, so the row's names no longer match
    // presetColumnNames and the insert is refused.
    row.withField(0, hostile, QStringLiteral("x"));
    const QStringList columns = dbViewController::presetColumnNames();
    for (int index = 1; index < dbViewController::kFieldCount; ++index)
        row.withField(index, columns.at(index), QStringLiteral("x"));
    EXPECT_FALSE(dbViewController().insertRecordIntoTableNamed(QStringLiteral("Presets"), row));
    // Values that look like SQL are only ever values.
    EXPECT_FALSE(dbViewController().checkForActionType(QStringLiteral("Presets"), QStringLiteral("Process"),
                                                        QStringLiteral("x' OR '1'='1")));
    // The one stored row is still there, so none of the calls above changed the table.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM Presets")).rows.at(0).at(0), QStringLiteral("1"));
}

// Texts that break statements built by pasting, and texts that break on the way through.
QStringList hostileTexts()
{
    // The characters 1 to 255; 0 is left out.
    QString binary;
    for (char16_t c = 1; c < 256; ++c)
        binary += QChar(c);
    // Ten texts in all. The last is the null QString, which the writer test never uses as a preset
    // name.
    return {
        QStringLiteral("it's \"quoted\" `back`"),
        QStringLiteral("'; DROP TABLE Presets; --"),
        QStringLiteral("Robert'); DROP TABLE AppBookmarks;--"),
        binary,
        QStringLiteral("\t\r\n\x1b[0m|a|b|"),
        QString(200000, QLatin1Char('x')) + QStringLiteral("end"),
        QStringLiteral("Ærø ✓ 𝄞 中文 \u202Ertl"),
        QStringLiteral("007"),
        QStringLiteral("1e3"),
        QString(),
    };
}

TEST_F(PresetsDatabase, HostileValuesRoundTripExactlyThroughEveryPresetWriter)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    const QStringList texts = hostileTexts();
    using Writer = bool (dbViewController::*)(const QStringList&);
    const QList<QPair<QString, Writer>> writers{
        {QStringLiteral("insertSortingPresetToDB01"), &dbViewController::insertSortingPresetToDB01},
        {QStringLiteral("insertHTMLPresetToDB01"), &dbViewController::insertHTMLPresetToDB01},
        {QStringLiteral("insertSortingPresetToDB02"), &dbViewController::insertSortingPresetToDB02},
    };
    for (const auto& [process, writer] : writers) {
        SCOPED_TRACE(process.toStdString());
        // The loop stops before the last text, so every name is a non-null text.
        for (int first = 0; first < texts.size() - 1; ++first) {
            QStringList values{texts.at(first), process, QStringLiteral("Edit")};
            // Every text lands in "Text" and in "Integer" columns.
            for (int index = 3; index < dbViewController::kFieldCount; ++index)
                values << texts.at((first + index) % texts.size());
            dbViewController db;
            // Kept in a variable, so its failure() can be printed if the write fails.
            ASSERT_TRUE((db.*writer)(values)) << db.failure().toStdString();

            const QMap<QString, QString> read =
                dbViewController().getSelectedPreset(QStringLiteral("Presets"), texts.at(first), process);
            const QStringList columns = dbViewController::presetColumnNames();
            ASSERT_EQ(read.size(), dbViewController::kFieldCount);
            for (int index = 0; index < dbViewController::kFieldCount; ++index)
                ASSERT_EQ(read.value(columns.at(index)), values.at(index)) << columns.at(index).toStdString();
            EXPECT_EQ(dbViewController().checkPresetNameFromTableNamed(QStringLiteral("Presets"),
                                                                       QStringLiteral("NameOfPreset"), texts.at(first),
                                                                       QStringLiteral("Process"), process),
                      texts.at(first));
        }
        const std::optional<QStringList> listed = dbViewController().checkForActionType(
            QStringLiteral("Presets"), QStringLiteral("Process"), process);
        ASSERT_TRUE(listed);
        // Each writer stored 9 rows under its own process name, and all 9 are listed.
        EXPECT_EQ(listed->size(), texts.size() - 1);
    }
    // Both tables are still there and hold what was stored.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                   "AND name IN ('Presets', 'AppBookmarks')"))
                  .rows.at(0)
                  .at(0),
              QStringLiteral("2"));
    // Three writers times 9 rows gives 27; the count is wrapped in an optional and compared as an
    // int.
    EXPECT_EQ(dbViewController().getAllRowsFromTableNamed(QStringLiteral("Presets")),
              int(writers.size() * (texts.size() - 1)));
    EXPECT_EQ(dbViewController().getAllRowsFromTableNamed(QStringLiteral("AppBookmarks")), 1);
    // A table name carrying a statement gives no count.
    EXPECT_FALSE(dbViewController().getAllRowsFromTableNamed(QStringLiteral("Presets; DROP TABLE Presets")));
}

TEST_F(PresetsDatabase, RowsAreBuiltFieldByFieldInOrder)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    const QStringList columns = dbViewController::presetColumnNames();
    const auto rowOf = [&columns](const QList<int>& order) {
        dbViewController::Row row;
        for (int field : order)
            row.withField(field, columns.value(field, QStringLiteral("StrField102")), QStringLiteral("v%1").arg(field));
        return row;
    };
    QList<int> inOrder;
    for (int field = 0; field < dbViewController::kFieldCount; ++field)
        inOrder << field;
    QList<int> swapped = inOrder;
    swapped.swapItemsAt(4, 5);
    struct Case {
        const char* name;
        QList<int> order;
        bool stored;
    };
    // Only all 102 fields, in order and with none extra, make a complete row. Each other case must
    // be refused with "Error updating table.".
    const QList<Case> cases{
        {"all fields in turn", inOrder, true},
        {"the last field missing", inOrder.mid(0, 101), false},
        {"two fields swapped", swapped, false},
        {"a field too many", inOrder + QList<int>{102}, false},
        {"no field", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dbViewController::Row row = rowOf(c.order);
        EXPECT_EQ(row.isComplete(), c.stored);
        dbViewController db;
        EXPECT_EQ(db.insertRecordIntoTableNamed(QStringLiteral("Presets"), row), c.stored);
        EXPECT_EQ(db.failure(), c.stored ? QString() : QStringLiteral("Error updating table."));
        // Closed after each case, so the next case's controller starts on its own.
        db.closeDb();
    }
    // Only the complete row was stored.
    EXPECT_EQ(query(QStringLiteral("SELECT NameOfPreset, StrField5, StrField101 FROM Presets")).rows,
              (QList<QStringList>{{QStringLiteral("v0"), QStringLiteral("v5"), QStringLiteral("v101")}}));

    dbViewController kept;
    kept.setMyPresetValueStr(QStringLiteral("'; DROP TABLE Presets; --"));
    // The setter keeps a statement-like text exactly as given.
    EXPECT_EQ(kept.myPresetValueStr(), QStringLiteral("'; DROP TABLE Presets; --"));
}

TEST_F(PresetsDatabase, AFolderReferenceIsKeptAsBytesAndFoundAgain)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    QTemporaryDir first;
    QTemporaryDir second;
    // The two references are bytes made from two different existing directories.
    const QByteArray firstReference = QVbookmarks().bookmarkForURL(QUrl::fromLocalFile(first.path()));
    const QByteArray secondReference = QVbookmarks().bookmarkForURL(QUrl::fromLocalFile(second.path()));
    ASSERT_FALSE(firstReference.isEmpty());
    const auto kept = [] {
        return dbViewController().hGetBookMarkedFolders(QStringLiteral("AppBookmarks"), QStringLiteral("StrField0"),
                                                        QStringLiteral("myAppDestBookmark"), QStringLiteral("StrField2"),
                                                        QString(), QStringLiteral("StrField1"));
    };

    // The reference is stored in the seed row, found by StrField0 = "myAppDestBookmark", and kept
    // in StrField1.
    EXPECT_TRUE(dbViewController().hSaveSecurityScopedBookmarks(firstReference));
    EXPECT_EQ(kept(), firstReference);
    // Compared with the canonical path, because the temporary directory's path can pass through
    // symbolic links.
    EXPECT_EQ(QVbookmarks().urlForBookmark(*kept()), QUrl::fromLocalFile(QDir(first.path()).canonicalPath()));
    // typeof shows the reference is stored as a BLOB, not as text.
    EXPECT_EQ(query(QStringLiteral("SELECT typeof(StrField1) FROM AppBookmarks")).rows,
              QList<QStringList>{{QStringLiteral("blob")}});

    // A later folder replaces the earlier one; bytes that are no reference change nothing.
    EXPECT_TRUE(dbViewController().hSaveSecurityScopedBookmarks(secondReference));
    // An SQL-like text, empty bytes and 64 zero bytes are not references; each is refused and the
    // stored one stays.
    for (const QByteArray& foreign : {QByteArray("'; DROP TABLE AppBookmarks; --"), QByteArray(), QByteArray(64, '\0')})
        EXPECT_FALSE(dbViewController().hSaveSecurityScopedBookmarks(foreign));
    EXPECT_EQ(kept(), secondReference);
    // Replacing a reference updates the seed row and adds no new one.
    EXPECT_EQ(dbViewController().getAllRowsFromTableNamed(QStringLiteral("AppBookmarks")), 1);

    // Values only ever match as values; names outside the table's own find nothing.
    for (const QString& value : hostileTexts())
        EXPECT_FALSE(dbViewController().hGetBookMarkedFolders(QStringLiteral("AppBookmarks"),
                                                              QStringLiteral("StrField0"), value,
                                                              QStringLiteral("StrField2"), QString(),
                                                              QStringLiteral("StrField1")));
    // A column name with a statement appended finds nothing.
    EXPECT_FALSE(dbViewController().hGetBookMarkedFolders(QStringLiteral("AppBookmarks"), QStringLiteral("StrField0"),
                                                          QStringLiteral("myAppDestBookmark"),
                                                          QStringLiteral("StrField2"), QString(),
                                                          QStringLiteral("StrField1 FROM AppBookmarks; --")));
    // "Image" names neither the table nor any of its columns, so nothing is found.
    EXPECT_FALSE(dbViewController().hGetBookMarkedFolders(QStringLiteral("Image"), QStringLiteral("Image"),
                                                          QStringLiteral("x"), QStringLiteral("Image"),
                                                          QStringLiteral("x"), QStringLiteral("Image")));
}

TEST_F(PresetsDatabase, PicturesAreStoredAndFoundByAddressOnTheOpenConnection)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    // The IMAGES table is made by the test itself; linking does not create it.
    execute(QStringLiteral("CREATE TABLE IMAGES (URL TEXT, IMAGE BLOB)"));
    QByteArray allBytes;
    // 4096 rounds of 256 bytes, each byte XORed with the round, give 1 MiB of varied bytes.
    for (int round = 0; round < 4096; ++round)
        for (int byte = 0; byte < 256; ++byte)
            allBytes.append(char(byte ^ round));
    const QStringList addresses = hostileTexts();
    dbViewController db;
    // One connection, opened here and used for every save and load below.
    ASSERT_TRUE(db.openmyPresetsDb());
    for (int index = 0; index < addresses.size(); ++index) {
        SCOPED_TRACE(index);
        // Address 0 stores empty bytes, and address i stores the first size/i bytes. For example,
        // i = 4 stores 262144 bytes.
        const QByteArray image = index == 0 ? QByteArray() : allBytes.left(allBytes.size() / index);
        EXPECT_TRUE(db.SaveImagesToSql(image, addresses.at(index)));
        EXPECT_EQ(db.LoadImagesFromSql(addresses.at(index)), image);
    }
    // An address that looks like SQL matches only as a value, and finds nothing.
    EXPECT_FALSE(db.LoadImagesFromSql(QStringLiteral("' OR '1'='1")));
    db.closeDb();
    // One row for each address, 10 in all, the null-string address included.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM IMAGES")).rows.at(0).at(0), QString::number(addresses.size()));

    // Without the table, or without a connection, nothing is stored and the store says why.
    execute(QStringLiteral("DROP TABLE IMAGES"));
    korv::test::LogCapture log;
    ASSERT_TRUE(db.openmyPresetsDb());
    EXPECT_FALSE(db.SaveImagesToSql(allBytes, QStringLiteral("a")));
    EXPECT_FALSE(db.LoadImagesFromSql(QStringLiteral("a")));
    db.closeDb();
    EXPECT_FALSE(db.SaveImagesToSql(allBytes, QStringLiteral("a")));
    // Two lines for three failed calls: the save with the table gone gives "no such table", and
    // the save after closeDb gives "no open database". The failed load adds no line.
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("SaveBody: Failed from sqlite3_prepare_v2. Error is:  no such table: IMAGES"),
                           QStringLiteral("SaveBody: Failed from sqlite3_prepare_v2. Error is:  no open database")}));
}

}  // namespace

TEST_F(PresetsDatabase, RowsOfAProcessComeWithTheirIDsAndAreReadAndRemovedOneByOne)
{
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    QStringList first = preset(QStringLiteral("Holiday"), QStringLiteral("addTint"));
    QStringList second = first;
    second[3] = QStringLiteral("second");
    // Two rows share the name "Holiday" and the process "addTint".
    ASSERT_TRUE(store(first) && store(second));
    // A name holding a quote and '|' comes back whole, because StoredPreset keeps the fields as a
    // list and does not join them.
    ASSERT_TRUE(store(preset(QStringLiteral("O'Brien|2"), QStringLiteral("addTint"))));
    ASSERT_TRUE(store(preset(QStringLiteral("Holiday"), QStringLiteral("framing"))));

    dbViewController db;
    const std::optional<QList<dbViewController::StoredPreset>> rows = db.presetsOfProcess(QStringLiteral("addTint"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_TRUE(db.failure().isEmpty());
    EXPECT_EQ(rows->at(0).texts, first);
    EXPECT_EQ(rows->at(1).texts, second);
    EXPECT_EQ(rows->at(2).texts.value(0), QStringLiteral("O'Brien|2"));
    EXPECT_EQ(rows->at(2).texts.size(), dbViewController::kFieldCount);
    // IDs rise in the order the rows were stored.
    EXPECT_LT(rows->at(0).id, rows->at(1).id);

    // Each of two same-named rows is read and removed alone.
    EXPECT_EQ(db.getPresetWithID(rows->at(0).id).value(QStringLiteral("StrField3")), QStringLiteral("v3"));
    EXPECT_EQ(db.getPresetWithID(rows->at(1).id).value(QStringLiteral("StrField3")), QStringLiteral("second"));
    EXPECT_EQ(db.getPresetWithID(rows->at(2).id).value(QStringLiteral("NameOfPreset")), QStringLiteral("O'Brien|2"));
    // Removing by ID takes only that row; "Holiday" under "framing" is untouched.
    EXPECT_TRUE(db.removePresetWithID(rows->at(1).id));
    EXPECT_TRUE(db.removePresetWithID(rows->at(2).id));
    const std::optional<QList<dbViewController::StoredPreset>> left = db.presetsOfProcess(QStringLiteral("addTint"));
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1);
    EXPECT_EQ(left->at(0).texts, first);
    EXPECT_EQ(query(QStringLiteral("SELECT NameOfPreset FROM Presets WHERE Process = 'framing'")).rows.size(), 1);

    // None found is no failure; a row that is gone reads as nothing.
    const std::optional<QList<dbViewController::StoredPreset>> none = db.presetsOfProcess(QStringLiteral("faces"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(db.failure().isEmpty());
    // A row that is gone reads as an empty map and sets no failure.
    EXPECT_TRUE(db.getPresetWithID(rows->at(1).id).isEmpty());
    EXPECT_TRUE(db.failure().isEmpty());
    // Removing an ID that is already gone still returns true.
    EXPECT_TRUE(db.removePresetWithID(rows->at(1).id));
}

TEST_F(PresetsDatabase, AFileThatCannotBeReadIsAFailureNotAnEmptyList)
{
    QDir().mkpath(folder());
    QFile text(file());
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A text file at the presets path, not an SQLite database.
    text.write(QByteArray("These are my notes, not presets.\n").repeated(200));
    text.close();
    const QByteArray before = contentsOf(file());

    dbViewController db;
    // The listing fails with no value, rather than an empty list. reason() carries SQLite's own
    // message.
    EXPECT_FALSE(db.presetsOfProcess(QStringLiteral("addTint")));
    EXPECT_EQ(db.failure(), QStringLiteral("Presets Db failed to read."));
    EXPECT_EQ(db.reason(), QStringLiteral("file is not a database"));
    EXPECT_FALSE(db.checkForActionType(QStringLiteral("Presets"), QStringLiteral("Process"), QStringLiteral("addTint")));
    EXPECT_EQ(db.failure(), QStringLiteral("Presets Db failed to read."));
    EXPECT_TRUE(db.getSelectedPreset(QStringLiteral("Presets"), QStringLiteral("a"), QStringLiteral("addTint")).isEmpty());
    EXPECT_FALSE(db.failure().isEmpty());
    EXPECT_FALSE(db.checkPresetNameFromTableNamed(QStringLiteral("Presets"), QStringLiteral("NameOfPreset"),
                                                  QStringLiteral("a"), QStringLiteral("Process"), QStringLiteral("b")));
    EXPECT_FALSE(db.failure().isEmpty());
    EXPECT_TRUE(db.getPresetWithID(1).isEmpty());
    EXPECT_FALSE(db.failure().isEmpty());
    EXPECT_FALSE(db.insertSortingPresetToDB01(preset(QStringLiteral("a"), QStringLiteral("addTint"))));
    // A write fails with its own message, "Error updating table.", while reason() keeps SQLite's
    // text.
    EXPECT_EQ(db.failure(), QStringLiteral("Error updating table."));
    EXPECT_EQ(db.reason(), QStringLiteral("file is not a database"));
    EXPECT_FALSE(db.removePresetWithID(1));
    // Unchanged bytes show no call created a table in, or wrote to, the file.
    EXPECT_EQ(contentsOf(file()), before);
}

TEST_F(PresetsDatabase, NothingIsOpenedOrWrittenThroughALinkOrAnotherKindOfItem)
{
    // A real presets file elsewhere, reached by a link at the file's name.
    ASSERT_TRUE(dbViewController().linkToPresetsDB());
    const QString decoy = m_home.filePath(QStringLiteral("decoy.sql"));
    // The real presets file is moved aside, and a symbolic link to it is placed at the file's
    // name.
    ASSERT_TRUE(QFile::rename(file(), decoy));
    ASSERT_TRUE(QFile::link(decoy, file()));
    const QByteArray before = contentsOf(decoy);
    {
        dbViewController db;
        EXPECT_FALSE(db.linkToPresetsDB());
        EXPECT_EQ(db.failure(), QStringLiteral("Presets Db failed to open."));
        // The reason names the path as not a regular file, so the link is refused before anything
        // is read through it.
        EXPECT_TRUE(db.reason().contains(QLatin1String("not a regular file"))) << db.reason().toStdString();
        EXPECT_FALSE(db.insertSortingPresetToDB01(preset(QStringLiteral("a"), QStringLiteral("addTint"))));
        EXPECT_FALSE(db.presetsOfProcess(QStringLiteral("addTint")));
        EXPECT_FALSE(db.removePresetWithID(1));
    }
    // The file behind the link is byte for byte the same.
    EXPECT_EQ(contentsOf(decoy), before);
    EXPECT_TRUE(QFileInfo(file()).isSymLink());

    // A fifo there is never opened, so nothing waits on it.
    ASSERT_TRUE(QFile::remove(file()));
    // Opening a fifo for reading waits until a writer appears, so the test would hang if the
    // controller opened it. Instead it must fail at once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    dbViewController db;
    EXPECT_FALSE(db.linkToPresetsDB());
    EXPECT_FALSE(db.presetsOfProcess(QStringLiteral("addTint")));
    EXPECT_EQ(db.failure(), QStringLiteral("Presets Db failed to read."));
}
