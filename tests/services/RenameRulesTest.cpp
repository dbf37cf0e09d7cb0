/*
 * Exercises the rename rules of cNSStringHandling, case by case: case change, range replacement,
 * stripping, replacing, prefixes and postfixes built from file metadata and dates, and running
 * numbers. Every rule takes its modes and flags as digit strings and returns the new name, keeping
 * the old one where the rule would leave nothing. Attribute lookups go through a
 * FileMetadataAttributes reader, which one test gives a fixed FakeAttributes. Numbering reads and
 * advances one shared cKeepNumber counter, so its test resets that counter before relying on it.
 */
#include "services/FileMetadataAttributes.h"
#include "services/cKeepNumber.h"
#include "services/cNSStringHandling.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Decomposed "é" (e + combining acute), as some file systems hand out names.
const QString kDecomposedE = QStringLiteral("e\u0301");
// One emoji is two UTF-16 units, so strip and range cases with it show that counts and positions
// are taken in those units.
const QString kEmoji = QString::fromUtf8("😀");

// Answers three metadata keys with fixed values: text, an integer and a date. Any other key gives
// an empty QVariant. The cases pass names without the "kMDItem" part, so the rules must add it
// before asking.
class FakeAttributes : public FileMetadataAttributes {
public:
    QVariant attribute(const QString&, const QString& key) const override
    {
        if (key == "kMDItemAcquisitionMake")
            return QStringLiteral("KorvCam");
        if (key == "kMDItemFSSize")
            return qint64(1234);
        if (key == "kMDItemContentCreationDate")
            return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        return {};
    }
};

// Arguments of the strip rule after path and name.
struct Strip {
    // All fields are strings, as the rule takes them. From the cases: side "0" strips from the
    // front and "1" from the back. keepMode "1" keeps letters and digits, and "2" keeps letters
    // only. baseOnly "1" leaves the extension untouched.
    QString count, side, text, from, to, delimiter, delimiterMode, keepMode, baseOnly;
};

QString strip(const QString& name, const Strip& s)
{
    // The "/x/" path need not exist; every expected result here follows from the name alone.
    return cNSStringHandling().hFileNameStripper("/x/" + name, name, s.count, s.side, s.text, s.from, s.to,
                                                 s.delimiter, s.delimiterMode, s.keepMode, s.baseOnly);
}

// The counter is one object shared by every call and every test. Setting it to "0" makes the next
// number equal the start value.
void resetRunningNumber() { cKeepNumber::sharedNumber().setMyNumberString("0"); }

}  // namespace

TEST(RenameRules, ChangeCase)
{
    const cNSStringHandling rules;
    // Mode "1" lowers, "2" uppers with full case mapping (ß becomes SS), and any other text leaves
    // the name as it is. Mode "3" capitalises the first letter of each whitespace-separated word
    // and lowers the rest. So "(1st)" becomes "(1St)", and a hyphen does not start a new word.
    const std::tuple<QString, QString, QString> cases[] = {
        {"Photo Of Me", "0", "Photo Of Me"},
        {"Photo Of Me", "1", "photo of me"},
        {"Photo Of Me", "2", "PHOTO OF ME"},
        {"straße", "2", "STRASSE"},
        {"ÉCOLE", "1", "école"},
        {"hELLO wORLD\tnEW\nlINE", "3", "Hello World\tNew\nLine"},
        {"hello-world (1st) 2nd", "3", "Hello-world (1St) 2Nd"},
        {"élan vital", "3", "Élan Vital"},
        {"Mixed", "9", "Mixed"},
        {"Mixed", "", "Mixed"},
    };
    for (const auto& [text, mode, expected] : cases)
        EXPECT_EQ(rules.hChangeCaseFiles(text, mode), expected) << text.toStdString() << " mode " << mode.toStdString();
}

TEST(RenameRules, TrimReplaceReplacesEveryOccurrenceOfTheRange)
{
    const cNSStringHandling rules;
    // Positions are 1-based and inclusive: 1..2 of "abcabc" is "ab", and both occurrences become
    // X.
    EXPECT_EQ(rules.hTrimReplace("abcabc", "1", "2", "X"), "XcXc");
    // The decomposed é counts as one character, so 3..4 of "Café_café" is "fé", replaced in both
    // words.
    EXPECT_EQ(rules.hTrimReplace("C" "af" + kDecomposedE + "_caf" + kDecomposedE, "3", "4", "-"), "Ca-_ca-");
}

TEST(RenameRules, Strip)
{
    struct Case {
        QString name;
        Strip args;
        QString expected;
    };
    // On "a_b_c", delimiter mode 0 drops what precedes the first delimiter and 1 drops what
    // follows the last. Mode 2 drops up to and including the first, and 3 drops from the last one
    // on. For "_x.jpg", mode 3 would empty the whole name, so the name is kept.
    const Case cases[] = {
        // Strip count from either side, base name or whole name.
        {"IMG_12.JPG", {"4", "0", "", "", "", "", "0", "0", "1"}, "12.JPG"},
        {"ABCD.jpg", {"4", "0", "", "", "", "", "0", "0", "1"}, "ABCD.jpg"},
        {"ABC.jpg", {"4", "0", "", "", "", "", "0", "0", "1"}, "ABC.jpg"},
        {"photo.jpg", {"2", "1", "", "", "", "", "0", "0", "0"}, "photo.j"},
        {"photo.jpg", {"2", "1", "", "", "", "", "0", "0", "1"}, "pho.jpg"},
        {"photo.jpg", {"0", "0", "", "", "", "", "0", "0", "1"}, "photo.jpg"},
        {"photo.jpg", {"x", "0", "", "", "", "", "0", "0", "1"}, "photo.jpg"},
        // Counts are UTF-16 units of the composed name: an emoji is two, "é" one.
        {kEmoji + "ab.png", {"2", "0", "", "", "", "", "0", "0", "1"}, "ab.png"},
        {kDecomposedE + "te.jpg", {"1", "0", "", "", "", "", "0", "0", "1"}, "te.jpg"},
        // Text removal, every occurrence, case-sensitive.
        {"IMG_0001_IMG.jpg", {"", "0", "IMG", "", "", "", "0", "0", "1"}, "_0001_.jpg"},
        {"img_0001.jpg", {"", "0", "IMG", "", "", "", "0", "0", "1"}, "img_0001.jpg"},
        {"a.jpg.jpg", {"", "0", ".jpg", "", "", "", "0", "0", "0"}, "a"},
        // Range removal: the piece from..to, wherever it occurs; not when "to" is the last character.
        {"ABCDEF.png", {"", "0", "", "2", "4", "", "0", "0", "1"}, "AEF.png"},
        {"ABXAB.png", {"", "0", "", "1", "2", "", "0", "0", "1"}, "X.png"},
        {"ABCDEF.png", {"", "0", "", "3", "6", "", "0", "0", "1"}, "ABCDEF.png"},
        {"ABCDEF.png", {"", "0", "", "4", "2", "", "0", "0", "1"}, "ABCDEF.png"},
        {"ABCDEF.png", {"", "0", "", "0", "2", "", "0", "0", "1"}, "ABCDEF.png"},
        // Delimiter: the part named by the mode is removed.
        {"a_b_c.jpg", {"", "0", "", "", "", "_", "0", "0", "1"}, "_b_c.jpg"},
        {"a_b_c.jpg", {"", "0", "", "", "", "_", "1", "0", "1"}, "a_b_.jpg"},
        {"a_b_c.jpg", {"", "0", "", "", "", "_", "2", "0", "1"}, "b_c.jpg"},
        {"a_b_c.jpg", {"", "0", "", "", "", "_", "3", "0", "1"}, "a_b.jpg"},
        {"abc.jpg", {"", "0", "", "", "", "_", "0", "0", "1"}, "abc.jpg"},
        {"_x.jpg", {"", "0", "", "", "", "_", "3", "0", "0"}, "_x.jpg"},
        {"day--night.jpg", {"", "0", "", "", "", "--", "1", "0", "1"}, "day--.jpg"},
        // Keep filters.
        {"123.jpg", {"", "0", "", "", "", "", "0", "2", "1"}, "123.jpg"},
        {"My Photo-1.jpg", {"", "0", "", "", "", "", "0", "1", "0"}, "MyPhoto1jpg"},
        {QString::fromUtf8("Été 2024 ☀.jpg"), {"", "0", "", "", "", "", "0", "2", "1"}, QString::fromUtf8("Été.jpg")},
        {"Caf" + kDecomposedE + " #1.jpg", {"", "0", "", "", "", "", "0", "1", "1"}, QString::fromUtf8("Café1.jpg")},
        // Steps in order: count, text, range, delimiter, filter.
        {"IMG_2024_trip.JPG", {"4", "0", "_trip", "", "", "", "0", "0", "1"}, "2024.JPG"},
        // Names without an extension, or with only a leading dot.
        {"README", {"2", "1", "", "", "", "", "0", "0", "1"}, "READ"},
        {".hidden", {"1", "0", "", "", "", "", "0", "0", "1"}, "hidden"},
        {".profile", {"", "0", "", "", "", "", "0", "2", "0"}, "profile"},
        // A rule that would leave no name keeps the old one.
        {"photo.jpg", {"", "0", "photo", "", "", "", "0", "0", "1"}, "photo.jpg"},
        {"a.jpg", {"", "0", "a.jpg", "", "", "", "0", "0", "0"}, "a.jpg"},
        {"", {"2", "0", "x", "1", "2", "_", "0", "1", "1"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strip(c.name, c.args), c.expected) << c.name.toStdString();
}

TEST(RenameRules, StripWithAListOfTexts)
{
    const cNSStringHandling rules;
    // Separator "0" splits the texts at ';', "1" at ',' and "2" at '~'; empty entries are skipped.
    // Texts are removed in list order: "xyxz" loses "xy" to give "xz", then "x" to give "z". With
    // base-only "0", "cab.bat" also loses the extension's a and b, giving "c.t". Under separator
    // "1", "a;b" is one text.
    const std::tuple<QString, QString, QString, QString, QString> cases[] = {
        // name, texts, separator, base-only, expected
        {"abcab.jpg", "a;b", "0", "1", "c.jpg"},
        {"cab.bat", "a;b", "0", "0", "c.t"},
        {"cab.bat", "a,b", "1", "1", "c.bat"},
        {"cab.bat", "a~b", "2", "1", "c.bat"},
        {"cab.bat", "a;;b", "0", "1", "c.bat"},
        {"xa;by.jpg", "a;b", "1", "1", "xy.jpg"},
        {"xyxz.jpg", "xy;x", "0", "1", "z.jpg"},
    };
    for (const auto& [name, texts, separator, baseOnly, expected] : cases)
        EXPECT_EQ(rules.hFileNameStripperV2("", name, "", "0", texts, "", "", "", "0", "0", baseOnly, separator),
                  expected)
            << name.toStdString() << " " << texts.toStdString();
}

TEST(RenameRules, Replace)
{
    struct Case {
        QString name, caseMode, from, to, rangeReplacement, find, replaceWith, expected;
    };
    // The case mode also changes the extension, while find never touches it. Worked combined case:
    // "abcabc" uppers to "ABCABC", range 1..1 "A" becomes z giving "zBCzBC", then find B becomes y
    // giving "zyCzyC.PNG". The range 1..2 over the emoji covers its two units, replaced by E.
    const Case cases[] = {
        {"photo.jpg", "2", "", "", "", "", "", "PHOTO.JPG"},
        {"Photo.JPG", "1", "", "", "", "", "", "photo.jpg"},
        {"hELLO wORLD.TXT", "3", "", "", "", "", "", "Hello World.Txt"},
        {"straße.jpg", "2", "", "", "", "", "", "STRASSE.JPG"},
        // The find text is never looked for in the extension.
        {"jpg_photo.jpg", "0", "", "", "", "jpg", "x", "x_photo.jpg"},
        {"a b c.png", "0", "", "", "", " ", "", "abc.png"},
        {"Aa.png", "0", "", "", "", "a", "x", "Ax.png"},
        // Range: every occurrence of the piece; the last character may not be the end.
        {"abcabc.png", "0", "2", "3", "-", "", "", "a-a-.png"},
        {"abcd.png", "0", "2", "4", "-", "", "", "abcd.png"},
        {"abcd.png", "0", "3", "2", "-", "", "", "abcd.png"},
        // Case first, then the range on the changed text, then find.
        {"abcabc.png", "2", "1", "1", "z", "B", "y", "zyCzyC.PNG"},
        // Composed and decomposed names match as typed.
        {"Caf" + kDecomposedE + ".jpg", "0", "", "", "", QString::fromUtf8("é"), "e", "Cafe.jpg"},
        {kEmoji + "x" + kEmoji + ".png", "0", "1", "2", "E", "", "", "ExE.png"},
        {"README", "2", "", "", "", "", "", "README"},
        {".bashrc", "0", "", "", "", "bash", "zsh", ".zshrc"},
        // A rule that would leave no base name keeps the old name.
        {"photo.jpg", "0", "", "", "", "photo", "", "photo.jpg"},
        {"", "2", "1", "1", "x", "a", "b", ""},
    };
    const cNSStringHandling rules;
    for (const Case& c : cases)
        EXPECT_EQ(rules.hReplaceText("", c.name, c.caseMode, c.from, c.to, c.rangeReplacement, c.find, c.replaceWith),
                  c.expected)
            << c.name.toStdString();
}

TEST(RenameRules, PrefixAndPostfixWithAttributes)
{
    const FakeAttributes attributes;
    // The reader is passed in, so attribute values come from FakeAttributes instead of the file.
    const cNSStringHandling rules(&attributes);
    // The path does not exist, so the date flags set to "1" add no date. Only the text and the
    // attribute value show.
    const QString missing = "/nonexistent/a.jpg";
    struct Case {
        bool prefix;
        QString name, text, attribute, beforeExtension, expected;
    };
    const Case cases[] = {
        {true, "a.jpg", "x_", "", "0", "x_a.jpg"},
        {true, "a.jpg", "_", "AcquisitionMake", "0", "KorvCam_a.jpg"},
        // Values that are not text (a number, a date) add nothing.
        {true, "a.jpg", "_", "FSSize", "0", "_a.jpg"},
        {true, "a.jpg", "_", "ContentCreationDate", "0", "_a.jpg"},
        {true, "a.jpg", "", "FSSize", "0", "a.jpg"},
        {true, "README", "x_", "", "0", "x_README"},
        {true, ".profile", "x_", "", "0", "x_.profile"},
        {true, "", "x_", "", "0", "x_"},
        {true, "Caf" + kDecomposedE + ".jpg", "", "AcquisitionMake", "0", QString::fromUtf8("KorvCamCafé.jpg")},
        {false, "a.jpg", "_", "AcquisitionMake", "1", "a_KorvCam.jpg"},
        {false, "a.jpg", "_", "AcquisitionMake", "0", "a.jpg_KorvCam"},
        {false, "a.jpg", "-v2", "", "1", "a-v2.jpg"},
        {false, "a.jpg", "_", "Kind", "1", "a_.jpg"},
        {false, "README", "_x", "", "1", "README_x"},
        {false, "", "_x", "", "1", "_x"},
    };
    for (const Case& c : cases) {
        // The attribute value comes first, then the text, then the name, as in "KorvCam_a.jpg".
        // For a postfix, the last argument "1" inserts before the extension and "0" appends after
        // it.
        const QString result = c.prefix
            ? rules.hAddPrefix(missing, c.name, c.text, c.attribute, "1", "1", "1")
            : rules.hAddPostfix(missing, c.name, c.text, c.attribute, "1", "1", c.beforeExtension);
        EXPECT_EQ(result, c.expected) << (c.prefix ? "prefix " : "postfix ") << c.name.toStdString();
    }
}

TEST(RenameRules, PrefixAndPostfixWithFileDates)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.jpg";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 9, 3), QTime(17, 8, 9)), QFileDevice::FileModificationTime));
    file.close();

    // The date text is fixed English whatever the user's language.
    const QLocale before;
    // German is set as default so that a locale-dependent month name would differ from "Sep"; the
    // old default is restored at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString modified = "3-Sep-2024T17-08-09";
    // Not every file system reports a birth time, so the creation-date checks run only when it is
    // valid.
    const QDateTime birth = QFileInfo(path).birthTime();
    // C locale yields the English month abbreviation, matching the fixed form used for the
    // modified date.
    const QString created = birth.isValid() ? QLocale::c().toString(birth, "d-MMM-yyyyTHH-mm-ss") : QString();

    const cNSStringHandling rules;
    // Arguments five and six switch on the creation and modification dates. The dates come from
    // the file at path, not from the name given.
    EXPECT_EQ(rules.hAddPrefix(path, "a.jpg", "_", "", "0", "1", "0"), modified + "_a.jpg");
    EXPECT_EQ(rules.hAddPostfix(path, "a.jpg", "_", "", "0", "1", "1"), "a_" + modified + ".jpg");
    EXPECT_EQ(rules.hAddPostfix(path, "a.jpg", "_", "", "0", "1", "0"), "a.jpg_" + modified);
    if (birth.isValid()) {
        EXPECT_EQ(rules.hAddPrefix(path, "a.jpg", "_", "", "1", "1", "0"), created + "_" + modified + "_a.jpg");
        EXPECT_EQ(rules.hAddPostfix(path, "a.jpg", "_", "", "1", "1", "1"), "a_" + created + "_" + modified + ".jpg");
    }
    // The attribute follows the dates; the default reader takes it from the file itself.
    EXPECT_EQ(rules.hAddPostfix(path, "b.jpg", "_", "FSName", "0", "1", "1"), "b_" + modified + "_a.jpg.jpg");
    QLocale::setDefault(before);
}

TEST(RenameRules, NumberingCountsAcrossCalls)
{
    const cNSStringHandling rules;
    // The counter is reset because earlier tests in the process may have advanced it.
    resetRunningNumber();
    // The number is the start value plus the counter before the call, and each call adds one to
    // the counter: 1+0, 1+1, 1+2, padded to three digits.
    EXPECT_EQ(rules.hNumbering("", "a.jpg", 1, "_", "", 3, "0", "0"), "a_001.jpg");
    EXPECT_EQ(rules.hNumbering("", "b.jpg", 1, "_", "", 3, "0", "1"), "b_002.jpg");
    // A name without an extension gets the number at its end.
    EXPECT_EQ(rules.hNumbering("", "c", 1, "_", "", 3, "0", "0"), "c_003");
    EXPECT_EQ(cKeepNumber::sharedNumber().myNumberString(), QString("3"));

    // The hundredth file of a run with two digits is not cut short.
    cKeepNumber::sharedNumber().setMyNumberString("99");
    // The start 1 plus the counter 99 gives 100, which keeps all three digits although two were
    // asked.
    EXPECT_EQ(rules.hNumbering("", "x.jpg", 1, "_", "", 2, "0", "0"), "x_100.jpg");

    resetRunningNumber();
    // The counter was reset, so the start 10 plus 0 gives 10; zero digits means no padding.
    EXPECT_EQ(rules.hNumbering("", "x.jpg", 10, "", "", 0, "0", "0"), "x10.jpg");
    // Counter 1 gives 11; "1" in the seventh argument puts the number in front, with "Nr" before
    // it and "-" between it and the name.
    EXPECT_EQ(rules.hNumbering("", "x.jpg", 10, "Nr", "-", 1, "1", "0"), "Nr11-x.jpg");
    // 1234 plus counter 2 is wider than two digits and stays whole.
    EXPECT_EQ(rules.hNumbering("", "x.jpg", 1234, "_", "", 2, "0", "0"), "x_1236.jpg");
    // 1 plus counter 3 pads to "04"; an empty name still gets the number with both surrounding
    // texts.
    EXPECT_EQ(rules.hNumbering("", "", 1, "_", "_", 2, "0", "0"), "_04_");
    // A name with only a leading dot counts as all base, so the number goes at the end: 1 plus
    // counter 4.
    EXPECT_EQ(rules.hNumbering("", ".profile", 1, "_", "", 1, "0", "0"), ".profile_5");

    // Numbering takes the name as it is, without composing it.
    const QString decomposed = "Caf" + kDecomposedE + ".jpg";
    // Start 0 plus counter 5 gives 5, placed after the still-decomposed base.
    EXPECT_EQ(rules.hNumbering("", decomposed, 0, "", "", 0, "0", "0"), "Caf" + kDecomposedE + "5.jpg");

    // Text that holds no number counts as 0.
    cKeepNumber::sharedNumber().setMyNumberString("none");
    // Counter text "none" reads as 0, so start 1 gives 1, and the counter is stored as "1"
    // afterwards.
    EXPECT_EQ(rules.hNumbering("", "a.jpg", 1, "", "", 0, "0", "0"), "a1.jpg");
    EXPECT_EQ(cKeepNumber::sharedNumber().myNumberString(), QString("1"));
}
