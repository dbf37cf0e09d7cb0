#include "presets/PresetColor.h"
#include "presets/PresetValues.h"

#include "support/Fixtures.h"
#include "support/HostilePlists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::presets;

namespace {

struct Form {
    const char* name;
    ColorArchive archive;
    ColorArchive other;
};
const Form kForms[] = {{"typed stream", ColorArchive::Typed, ColorArchive::Keyed},
                       {"keyed archive", ColorArchive::Keyed, ColorArchive::Typed}};

QByteArray archiveBytes(const QString& text) { return QByteArray::fromBase64(text.toLatin1()); }

// The bytes of a literal, NULs included.
template <std::size_t N>
QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, qsizetype(N - 1));
}

}  // namespace

TEST(PresetColor, AColourComesBackOpaqueWithItsComponentsInBothForms)
{
    const QList<QColor> colours{QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f), QColor(0, 0, 0), QColor(255, 255, 255),
                                QColor::fromHsv(200, 120, 90, 10), QColor(17, 203, 99, 0)};
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        for (const QColor& colour : colours) {
            const QString text = presetColorString(colour, form.archive);
            EXPECT_FALSE(text.contains(QLatin1Char('\n')));
            const std::optional<QColor> back = colorFromPresetString(text, form.archive);
            ASSERT_TRUE(back) << text.toStdString();
            QColor opaque = colour.toRgb();
            opaque.setAlphaF(1.0f);
            EXPECT_EQ(back->rgba64(), opaque.rgba64()) << colour.name(QColor::HexArgb).toStdString();
            EXPECT_EQ(back->alpha(), 255);
        }
    }
}

TEST(PresetColor, TheArchivesHaveTheirFixedLayouts)
{
    const QByteArray typed = archiveBytes(presetColorString(QColor(255, 0, 0)));
    EXPECT_TRUE(typed.startsWith(raw("\x04\x0bstreamtyped\x81\xe8\x03")));
    for (const char* name : {"NSArray", "NSObject", "NSNumber", "NSValue"})
        EXPECT_TRUE(typed.contains(name)) << name;

    // An independent reader sees the keyed archiver's layout.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("colour.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray keyed = archiveBytes(presetColorString(QColor(255, 0, 0), ColorArchive::Keyed));
    EXPECT_TRUE(keyed.startsWith("bplist00"));
    file.write(keyed);
    file.close();
    const korv::test::ToolResult xml =
        korv::test::runTool(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("xml")});
    ASSERT_EQ(xml.exitCode, 0) << xml.err.toStdString();
    const QString text = QString::fromUtf8(xml.out).simplified();
    for (const char* piece : {"<key>$archiver</key> <string>NSKeyedArchiver</string>",
                              "<key>$version</key> <integer>100000</integer>", "<key>$top</key> <dict> <key>MY_ARRAY</key>",
                              "<string>NSArray</string> <string>NSObject</string>", "<real>1"})
        EXPECT_TRUE(text.contains(QLatin1String(piece))) << piece << "\n" << text.toStdString();
}

TEST(PresetColor, AnythingElseIsNoColour)
{
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const QString text = presetColorString(QColor(10, 20, 30), form.archive);
        const QByteArray whole = archiveBytes(text);
        // The other form, garbage, and every truncation.
        EXPECT_FALSE(colorFromPresetString(presetColorString(QColor(10, 20, 30), form.other), form.archive));
        for (const QString& garbage : {QString(), QStringLiteral("not base64!"), QStringLiteral("AAAA"),
                                       QStringLiteral("FF0000"), text + QLatin1Char('\n'),
                                       QString::fromLatin1(QByteArray(300, '\xab').toBase64())})
            EXPECT_FALSE(colorFromPresetString(garbage, form.archive)) << garbage.toStdString();
        for (qsizetype length = 0; length < whole.size(); ++length)
            EXPECT_FALSE(colorFromPresetString(QString::fromLatin1(whole.left(length).toBase64()), form.archive))
                << length;
        // A byte changed anywhere never reads outside the archive.
        for (qsizetype at = 0; at < whole.size(); ++at) {
            QByteArray changed = whole;
            changed[at] = char(changed.at(at) ^ 0x5a);
            const std::optional<QColor> read =
                colorFromPresetString(QString::fromLatin1(changed.toBase64()), form.archive);
            if (read)
                EXPECT_TRUE(read->isValid());
        }
    }
}

TEST(PresetColor, TheTypedReaderFollowsReferencesAndTakesEveryNumberKind)
{
    // An array whose second and third elements refer to the first number, and one whose
    // numbers are a double and an integer.
    const QByteArray header = raw("\x04\x0bstreamtyped\x81\xe8\x03");
    const QByteArray arrayStart = raw("\x84\x01@\x84\x84\x84\x07NSArray\x00\x84\x84\x08NSObject\x00\x85\x84\x01i\x03");
    const QByteArray firstNumber = raw("\x92\x84\x84\x84\x08NSNumber\x00\x84\x84\x07NSValue\x00\x94\x84\x01*\x84\x01"
                                       "f\x99\x83\x00\x00\x00\x3f\x86");
    const QByteArray referenced = header + arrayStart + firstNumber + raw("\x92\x95\x92\x95\x86");
    const std::optional<QColor> grey = colorFromTypedStream(referenced);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->rgba64(), QColor::fromRgbF(0.5f, 0.5f, 0.5f).rgba64());

    const QByteArray doubleNumber = raw("\x92\x84\x96\x98\x84\x01"
                                        "d\x9a\x83\x00\x00\x00\x00\x00\x00\xd0\x3f\x86");
    const QByteArray integerNumber = raw("\x92\x84\x96\x98\x84\x01q\x9b\x01\x86");
    const std::optional<QColor> mixed =
        colorFromTypedStream(header + arrayStart + firstNumber + doubleNumber + integerNumber + raw("\x86"));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->rgba64(), QColor::fromRgbF(0.5f, 0.25f, 1.0f).rgba64());

    // A reference to an object not read yet, or to a class where a number belongs, is no colour.
    EXPECT_FALSE(colorFromTypedStream(header + arrayStart + firstNumber + raw("\x92\x9f\x92\x95\x86")));
    EXPECT_FALSE(colorFromTypedStream(header + arrayStart + firstNumber + raw("\x92\x93\x92\x95\x86")));
}

// The typed stream of (0.2, 0.4, 0.6) up to its numbers, as Foundation's non-keyed archiver
// writes it: the header, "@" and the NSArray with its class chain, "i" 3, then the first
// NSNumber with its class chain and "*" and its C string: a new object around the new shared
// string "f".
const char kArrayHead[] = "040b73747265616d747970656481e803"
                          "840140" "84" "8484074e534172726179" "00" "8484084e534f626a656374" "00" "85"
                          "84016903";
const char kFirstNumberHead[] = "92" "84" "8484084e534e756d626572" "00" "8484074e5356616c7565" "00" "94" "84012a";

TEST(PresetColor, TheTypedStreamIsFoundationsLayoutByteForByte)
{
    // Later numbers refer to the NSNumber class (object 4), the shared string "*" (6), the C
    // string (object 6) and the shared string "f" (7). Whole numbers are written as integers.
    struct Case {
        float red, green, blue;
        const char* numbers;
    };
    const Case cases[] = {
        {0.2f, 0.4f, 0.6f,
         "84840166" "99" "83cdcc4c3e" "86" "92849698989983cdcccc3e86" "928496989899839a99193f86" "86"},
        {1.0f, 0.0f, 0.5f, "84840166" "99" "01" "86" "928496989899" "00" "86" "928496989899" "830000003f" "86" "86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        const QByteArray expected =
            QByteArray::fromHex(QByteArray(kArrayHead) + kFirstNumberHead + QByteArray(c.numbers));
        EXPECT_EQ(typedStreamOfComponents(c.red, c.green, c.blue).toHex(), expected.toHex());
        const std::optional<QColor> read = colorFromTypedStream(expected);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->rgba64(), QColor::fromRgbF(c.red, c.green, c.blue).rgba64());
    }
}

TEST(PresetColor, ColoursOfEarlierBuildsStillRead)
{
    // The layout written until now: the C string bare, numbered as no object, every number
    // tagged as a float.
    const QByteArray earlier = QByteArray::fromHex(QByteArray(kArrayHead) + kFirstNumberHead
                                                   + "840166" "99" "83cdcc4c3e" "86"
                                                     "92849698999983cdcccc3e86"
                                                     "928496989999839a99193f86" "86");
    const std::optional<QColor> read = colorFromPresetString(QString::fromLatin1(earlier.toBase64()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rgba64(), QColor::fromRgbF(0.2f, 0.4f, 0.6f).rgba64());
}

TEST(PresetColor, KeyedArchivesLargerDeeperOrWiderThanAColourAreRefusedUnparsed)
{
    // A parser that recursed into any of these would overflow its stack, loop or fill the
    // memory; the bounds refuse them from their trailer and offset table.
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"100,000 nested arrays", korv::test::nestedArraysPlist(100000)},
        {"1,000,000 nested arrays", korv::test::nestedArraysPlist(1000000)},
        {"20 nested arrays in a few hundred bytes", korv::test::nestedArraysPlist(20)},
        {"two arrays holding each other", korv::test::cyclicPlist()},
        {"a count of 2^40", korv::test::hugeCountPlist()},
        {"100 objects", korv::test::manyObjectsPlist(100)},
        {"six objects unfolding to 60^5 nodes", korv::test::fanOutPlist(6, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(colorFromKeyedArchive(c.bytes));
        EXPECT_FALSE(colorFromPresetString(QString::fromLatin1(c.bytes.toBase64()), ColorArchive::Keyed));
    }
}

TEST(PresetValues, AFolderComesBackOnlyWhileItIsTheSameFolder)
{
    QTemporaryDir root;
    const QString live = root.filePath(QStringLiteral("live"));
    const QString gone = root.filePath(QStringLiteral("gone"));
    const QString file = root.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(QDir().mkpath(live) && QDir().mkpath(gone));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    EXPECT_EQ(presetBookmarkString(QString()), QString());
    EXPECT_EQ(presetBookmarkString(root.filePath(QStringLiteral("never"))), QString());
    EXPECT_EQ(folderOfPresetBookmark(presetBookmarkString(live)), live + QLatin1Char('/'));
    EXPECT_EQ(folderOfPresetBookmark(presetBookmarkString(live + QLatin1Char('/'))), live + QLatin1Char('/'));
    const QString goneText = presetBookmarkString(gone);
    ASSERT_FALSE(goneText.isEmpty());
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_FALSE(folderOfPresetBookmark(goneText));
    // A file is no folder, and what is not a reference resolves to nothing.
    EXPECT_FALSE(folderOfPresetBookmark(presetBookmarkString(file)));
    EXPECT_FALSE(folderOfPresetBookmark(QStringLiteral("bm90IGEgcmVmZXJlbmNl")));
    EXPECT_FALSE(folderOfPresetBookmark(QStringLiteral("%%%")));
}
