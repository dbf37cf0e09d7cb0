// The comment and IPTC writers, read back with exiftool.
#include "MetaFixture.h"

#include <QJsonArray>

using korv::test::exiftoolRead;
using korv::test::exiftoolWrite;
using korv::test::LogCapture;
using korv::test::pageDigests;
using korv::test::sha256;

namespace {

// Adds nothing to MetaTest, so every test here runs with that fixture's setup under its own suite
// name.
class MetadataWriters : public korv::test::MetaTest {};

TEST_F(MetadataWriters, TheCommentIsMergedWithTheOneTheFileHolds)
{
    // Each row describes one merge: old is the comment put into the file first, given is the text
    // handed to hSetExifData, clear is passed on as its third argument, and expected is the
    // UserComment that exiftool reads back afterwards.
    struct Case {
        const char* name;
        const char* old;  // nullptr: no comment; "png": a PNG without EXIF
        const char* given;
        int clear;
        const char* expected;  // nullptr: no comment afterwards
    };
    // With clear 0 the given text follows the old one after "; ", so "A" and "B" give "A; B", and
    // an empty given text or a blank old comment leaves just the other one. With clear 1 the given
    // text replaces the old one, so clearing "A" with "" leaves an empty tag, while a file that
    // had no comment keeps none.
    const Case cases[] = {
        {"add", "A", "B", 0, "A; B"},
        {"add nothing", "A", "", 0, "A"},
        {"clear with nothing", "A", "", 1, ""},
        {"replace", "A", "B", 1, "B"},
        {"first comment", nullptr, "B", 0, "B"},
        {"nothing to nothing", nullptr, "", 1, nullptr},
        {"blank camera comment", "      ", "B", 0, "B"},
        {"unicode", "A", "Grüße", 0, "A; Grüße"},
        {"png without exif", "png", "B", 0, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "png" sentinel is compared by content because old is a C string; the null check
        // comes first, so a null old yields a camera JPEG without a comment.
        const bool png = c.old && QLatin1String(c.old) == QLatin1String("png");
        const QString path = png ? plainPng(QStringLiteral("plain.png")) : camera(QStringLiteral("photo.jpg"));
        // The PNG gets no comment put in, so that case writes into a file that had no EXIF at all.
        if (c.old && !png)
            putComment(path, QString::fromUtf8(c.old));
        ASSERT_EQ(meta.hSetExifData(path, QString::fromUtf8(c.given), c.clear), "OK");
        const QJsonObject tags = exiftoolRead(path);
        // A null expected requires the tag to be absent, which is stricter than an empty value.
        if (c.expected)
            EXPECT_EQ(tags.value("EXIF:UserComment").toString(), QString::fromUtf8(c.expected));
        else
            EXPECT_FALSE(tags.contains("EXIF:UserComment"));
    }
}

TEST_F(MetadataWriters, CommentAndPanelFieldsGoIntoOneWriteThatKeepsEverythingElse)
{
    const QString path = camera(QStringLiteral("photo.jpg"), 6);
    // Tags and page digests are taken before the write, so the checks below can show that only the
    // named entries changed.
    const QJsonObject old = exiftoolRead(path);
    const QStringList pixels = pageDigests(path);
    // The panel fields are filled before hSetExifData, and the test expects that call to write
    // them together with the comment.
    meta.tfIPTCTitle->setText(QStringLiteral("T"));
    meta.tfIPTCKeyWords->setText(QStringLiteral("a; b"));
    meta.tfIPTCCopyRightTerms->setText(QStringLiteral("Ask"));
    meta.tfIPTCCreator->setText(QStringLiteral("Me"));

    ASSERT_EQ(meta.hSetExifData(path, QStringLiteral("Trip"), 0), "OK");

    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Trip");
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "T");
    EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"a", "b"}));
    EXPECT_EQ(tags.value("XMP:UsageTerms").toString(), "Ask");
    EXPECT_EQ(tags.value("IPTC:By-line").toString(), "Me");
    // Each of these tags must read back exactly as before; XMP:Title among them shows that the
    // title went to IPTC:ObjectName without touching the XMP title.
    for (const char* kept : {"EXIF:Make", "EXIF:Model", "EXIF:Orientation", "EXIF:GPSLatitude", "EXIF:GPSLongitude",
                             "EXIF:DateTimeOriginal", "XMP:Title"})
        EXPECT_EQ(tags.value(kept), old.value(kept)) << kept;
    EXPECT_EQ(pageDigests(path), pixels);
    // Reading the keywords back through hGetSomeIPTC joins the two entries with "; " again, which
    // gives the field's own text.
    EXPECT_EQ(meta.hGetSomeIPTC(path, QStringLiteral("IPTC Keyword")), "a; b");
}

TEST_F(MetadataWriters, EmptyFieldsLeaveTheirEntriesAlone)
{
    const QString path = camera(QStringLiteral("photo.jpg"));
    // The headline is put in directly while its panel field stays empty, so it must survive the
    // write unchanged.
    exiftoolWrite(path, {QStringLiteral("-IPTC:Headline=Old headline")});
    meta.tfIPTCCaption->setText(QStringLiteral("New caption"));
    ASSERT_EQ(meta.hAddIPTCdata(path, 1), "OK");
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("IPTC:Caption-Abstract").toString(), "New caption");
    // Keywords and ObjectName keep the values the camera file starts with, because their fields
    // were left empty.
    EXPECT_EQ(tags.value("IPTC:Keywords").toString(), "boat");
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
    EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Old headline");
}

TEST_F(MetadataWriters, KeywordsAreSplitAtEverySemicolonAndTrimmed)
{
    const struct {
        const char* field;
        QJsonArray keywords;
    } cases[] = {
        {"a; b", {"a", "b"}},
        {"sea; sun ;;", {"sea", "sun"}},
        // Nothing but blanks: the photo's own keyword stays.
        {" ; ;", {"boat"}},
        {"one;two;three", {"one", "two", "three"}},
        {"k1;k2;", {"k1", "k2"}},
        {"solo", {"solo"}},
    };
    // Pieces are trimmed and empty ones dropped, so "sea; sun ;;" gives two keywords and a
    // trailing semicolon adds none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QString path = camera(QStringLiteral("photo.jpg"));
        meta.tfIPTCKeyWords->setText(QString::fromUtf8(c.field));
        ASSERT_EQ(meta.hAddIPTCdata(path, 1), "OK");
        const QJsonValue keywords = exiftoolRead(path).value("IPTC:Keywords");
        // exiftool gives one keyword as a plain string and several as an array; wrapping the plain
        // value lets one comparison cover both.
        EXPECT_EQ(keywords.isArray() ? keywords.toArray() : QJsonArray{keywords}, c.keywords);
    }
}

TEST_F(MetadataWriters, IptcModeOtherThanOneWritesNothing)
{
    const QString path = camera(QStringLiteral("photo.jpg"));
    // The hash covers the whole file, so any write at all would show, even one that changed no
    // tag.
    const QString before = sha256(path);
    meta.tfIPTCTitle->setText(QStringLiteral("T"));
    EXPECT_EQ(meta.hAddIPTCdata(path, 0), "OK");
    EXPECT_EQ(sha256(path), before);
}

TEST_F(MetadataWriters, FilesThatCannotBeWrittenInPlaceAnswerFailedAndStayAsTheyWere)
{
    meta.tfIPTCTitle->setText(QStringLiteral("T"));
    // A HEIC file and a text file given a .jpg name must each be refused by both writers.
    for (const QString& path : {heic(QStringLiteral("photo.heic")), textFile(QStringLiteral("x.jpg"))}) {
        SCOPED_TRACE(path.toStdString());
        const QString before = sha256(path);
        // A fresh capture per path means the count below covers only this file's two calls.
        LogCapture log;
        EXPECT_EQ(meta.hSetExifData(path, QStringLiteral("Trip"), 0), "Failed");
        EXPECT_EQ(meta.hAddIPTCdata(path, 1), "Failed");
        EXPECT_EQ(sha256(path), before);
        // Each refused call logs one line; the first line, from hSetExifData, must name the file
        // before its reason.
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_TRUE(log.lines().at(0).startsWith(QFileInfo(path).fileName() + ": metadata not written, "))
            << log.lines().at(0).toStdString();
    }
}

TEST_F(MetadataWriters, TheTreeOfAFileHoldsItsRawKeysInLiteralOrder)
{
    const QString path = camera(QStringLiteral("photo.jpg"));
    // hiDoNothing answers a list of maps, each with key, val and children entries.
    const QVariantList tree = meta.hiDoNothing(path);
    QStringList keys;
    for (const QVariant& node : tree)
        keys << node.toMap().value("key").toString();
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // Matching a sorted copy means plain QString order, so uppercase keys come before lowercase
    // ones and braced group keys such as {Exif} come after every letter.
    EXPECT_EQ(keys, sorted);
    for (const char* key : {"PixelWidth", "Orientation", "{Exif}", "{IPTC}", "{GPS}", "{TIFF}"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    const QVariantMap iptc = tree.at(keys.indexOf("{IPTC}")).toMap();
    EXPECT_EQ(iptc.value("val").toString(), "");
    // A group node carries an empty val, and its entries sit under children; the Keywords child
    // must hold its entries as a list, here just "boat", not as joined text.
    bool keywordsShownAsList = false;
    for (const QVariant& child : iptc.value("children").toList())
        if (child.toMap().value("key") == "Keywords")
            keywordsShownAsList = child.toMap().value("val").toStringList() == QStringList{"boat"};
    EXPECT_TRUE(keywordsShownAsList);
    // The same tree is also kept in myVarTree.
    EXPECT_EQ(meta.myVarTree, tree);
}

}  // namespace
