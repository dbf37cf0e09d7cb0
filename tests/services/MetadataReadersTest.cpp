// The single-value readers of the file sorter, the photo list and the web gallery.
#include "MetaFixture.h"

#include "platform/color/IccProfile.h"

#include <QDir>

using korv::test::convert;
using korv::test::exiftoolWrite;

namespace {

// Only renames the shared fixture so these tests report under their own suite name.
class MetadataReaders : public korv::test::MetaTest {};

// The cases show that only a comment present but empty falls back to the caption: three spaces
// read as empty without fallback, an absent comment gives "" rather than the caption, and other
// text comes back unchanged, inner and outer spaces included.
TEST_F(MetadataReaders, TheCommentFallsBackToTheCaptionOnlyWhenItIsPresentButEmpty)
{
    struct Case {
        const char* name;
        const char* comment;  // nullptr: none
        const char* expected;
    };
    const Case cases[] = {
        {"three spaces", "   ", ""},
        {"present but empty", "", "Caption text"},
        {"absent", nullptr, ""},
        {"a comment", "Trip", "Trip"},
        {"spaced words", " a b ", " a b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rebuilds the photo and its caption before writing its own comment, so no case
        // sees the previous one's.
        const QString path = camera(QStringLiteral("photo.jpg"));
        exiftoolWrite(path, {QStringLiteral("-IPTC:Caption-Abstract=Caption text")});
        // A null comment leaves the tag out entirely, which is the "absent" case; the others go
        // through putComment so even "" is stored.
        if (c.comment)
            putComment(path, QString::fromUtf8(c.comment));
        EXPECT_EQ(meta.hGetExifUc(path, QStringLiteral("EXIF User Comment")), QString::fromUtf8(c.expected));
    }
}

// The comment is read back as written in plain ASCII and in Unicode under either EXIF byte order,
// and writing more text then appends it after "; ".
TEST_F(MetadataReaders, CommentsInEveryCharacterCodeReadAsTheyWereWritten)
{
    const struct {
        const char* name;
        QStringList tags;
        const char* expected;
    } cases[] = {
        {"ascii", {QStringLiteral("-UserComment=Plain")}, "Plain"},
        {"unicode, big-endian exif", {QStringLiteral("-UserComment=Grüße 🐘")}, "Grüße 🐘"},
        {"unicode, little-endian exif",
         {QStringLiteral("-ExifByteOrder=Little-endian"), QStringLiteral("-UserComment=Tromsø 🐘")},
         "Tromsø 🐘"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = camera(QStringLiteral("photo.jpg"));
        // All EXIF is stripped first so the case's tags, byte order included, are the only EXIF
        // the reader sees.
        exiftoolWrite(path, {QStringLiteral("-EXIF:all=")});
        exiftoolWrite(path, c.tags);
        EXPECT_EQ(meta.hGetExifUc(path, QStringLiteral("EXIF User Comment")), QString::fromUtf8(c.expected));
        ASSERT_EQ(meta.hSetExifData(path, QStringLiteral("more 🐘"), 0), "OK");
        EXPECT_EQ(korv::test::exiftoolRead(path).value("EXIF:UserComment").toString(),
                  QString::fromUtf8(c.expected) + QStringLiteral("; more 🐘"));
    }
}

// Reading from an image source gives the stored value with no caption fallback, and a null source
// gives "" instead of failing; the path-based reader agrees on the creation date.
TEST_F(MetadataReaders, TheSourceReaderHasNoFallbacks)
{
    const QString path = camera(QStringLiteral("photo.jpg"));
    exiftoolWrite(path, {QStringLiteral("-IPTC:Caption-Abstract=Caption text")});
    putComment(path, QString());
    EXPECT_EQ(meta.hGetExifUcFromSource(meta.getMyImageSource(path), QStringLiteral("EXIF User Comment")), "");
    EXPECT_EQ(meta.hGetExifUcFromSource(meta.getMyImageSource(path), QStringLiteral("EXIF Creation Date")),
              "2024:05:06 07:08:09");
    EXPECT_EQ(meta.hGetExifUcFromSource(nullptr, QStringLiteral("EXIF Creation Date")), "");
    EXPECT_EQ(meta.hGetExifUc(path, QStringLiteral("EXIF Creation Date")), "2024:05:06 07:08:09");
}

// The content is always the same JPEG, so only the name decides: the expected values show the
// extension, compared without case, is accepted when it occurs within the allowed set, so "jp" and
// "e" pass while "jpgx" and a name without extension do not, and png allows the comment but not
// IPTC.
TEST_F(MetadataReaders, TheExtensionTestIsASubstringTestIgnoringCase)
{
    const QString jpeg = camera(QStringLiteral("source.jpg"));
    exiftoolWrite(jpeg, {QStringLiteral("-UserComment=Trip"), QStringLiteral("-IPTC:City=Bergen")});
    const struct {
        const char* name;
        bool comment;
        bool iptc;
    } cases[] = {
        {"IMG.JpG", true, true},   {"IMG.JPEG", true, true}, {"a.tif", true, true}, {"a.jp", true, true},
        {"a.e", true, true},       {"a.png", true, false},   {"a.gif", false, false}, {"noextension", false, false},
        {"a.jpgx", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The content is a JPEG whatever the name says: only the name is tested.
        const QString path = file(QLatin1String(c.name));
        // QFile::copy does not overwrite an existing file, so the copy from the previous case is
        // removed first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(jpeg, path));
        EXPECT_EQ(meta.hGetExifUc(path, QStringLiteral("EXIF User Comment")), c.comment ? "Trip" : "");
        EXPECT_EQ(meta.hGetSomeIPTC(path, QStringLiteral("IPTC City")), c.iptc ? "Bergen" : "");
    }
}

TEST_F(MetadataReaders, IptcLabelsReadTheirEntries)
{
    const QString path = camera(QStringLiteral("photo.jpg"));
    // The fixture photo already has the keyword "boat"; clearing Keywords first leaves exactly k1
    // to k3 for the expected "k1; k2; k3".
    exiftoolWrite(path, {QStringLiteral("-IPTC:Keywords=")});
    exiftoolWrite(path, {QStringLiteral("-IPTC:Keywords+=k1"), QStringLiteral("-IPTC:Keywords+=k2"),
                         QStringLiteral("-IPTC:Keywords+=k3"), QStringLiteral("-IPTC:City=Bergen"),
                         QStringLiteral("-IPTC:By-lineTitle=Chief"), QStringLiteral("-IPTC:By-lineTitle+=Second"),
                         QStringLiteral("-IPTC:Caption-Abstract=Cap"), QStringLiteral("-IPTC:Writer-Editor=Ed"),
                         QStringLiteral("-IPTC:CopyrightNotice=(c)"), QStringLiteral("-IPTC:Country-PrimaryLocationName=Norway"),
                         QStringLiteral("-IPTC:Credit=Agency"), QStringLiteral("-IPTC:Headline=Head"),
                         QStringLiteral("-IPTC:SubjectReference=IPTC:01000000"),
                         QStringLiteral("-IPTC:SubjectReference+=IPTC:02000000"),
                         QStringLiteral("-IPTC:Province-State=Vestland")});
    // Repeated entries are joined with "; " for keywords and subject codes, but Creator Title
    // gives only its first entry, "Chief"; "IPTC Description" reads "" although a caption exists,
    // and an unknown label gives "".
    const struct {
        const char* label;
        const char* expected;
    } cases[] = {
        {"IPTC Keyword", "k1; k2; k3"},
        {"IPTC City", "Bergen"},
        {"IPTC Description", ""},
        {"IPTC Creator Title", "Chief"},
        {"IPTC Caption", "Cap"},
        {"IPTC Caption Writer", "Ed"},
        {"IPTC Copyrights", "(c)"},
        {"IPTC Country", "Norway"},
        {"IPTC Credits", "Agency"},
        {"IPTC Headline", "Head"},
        {"IPTC Subject Code", "IPTC:01000000; IPTC:02000000"},
        {"IPTC State Province", "Vestland"},
        {"Something else", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meta.hGetSomeIPTC(path, QLatin1String(c.label)), QString::fromUtf8(c.expected)) << c.label;

    // Reading City then an empty Description leaves myIPTCKeyValue at "Bergen", so a read that
    // finds nothing does not overwrite the last value found.
    EXPECT_EQ(meta.hGetSomeIPTC(path, QStringLiteral("IPTC City")), "Bergen");
    EXPECT_EQ(meta.hGetSomeIPTC(path, QStringLiteral("IPTC Description")), "");
    EXPECT_EQ(meta.myIPTCKeyValue, "Bergen");
}

// Filling the panel uses a different layout from the single readers: keywords become "boat;k2;",
// the fixture's keyword plus the added one, each followed by ";" with no space, while creators are
// joined as "A; B"; the title "Harbour" comes from the fixture's ObjectName.
TEST_F(MetadataReaders, ThePanelIsFilledFromAFileAndEmptiedByOneWithoutIptc)
{
    const QString path = camera(QStringLiteral("photo.jpg"));
    exiftoolWrite(path, {QStringLiteral("-UserComment=Hi"), QStringLiteral("-IPTC:Keywords+=k2"),
                         QStringLiteral("-IPTC:Headline=Head"), QStringLiteral("-IPTC:Contact=Phone"),
                         QStringLiteral("-IPTC:Writer-Editor=Ed"), QStringLiteral("-IPTC:By-line=A"),
                         QStringLiteral("-IPTC:By-line+=B")});
    EXPECT_EQ(meta.hGetMetaData(path), "OK");
    EXPECT_EQ(meta.tfExifUserComment->text(), "Hi");
    EXPECT_EQ(meta.tfIPTCKeyWords->text(), "boat;k2;");
    EXPECT_EQ(meta.tfIPTCTitle->text(), "Harbour");
    EXPECT_EQ(meta.tfIPTCHeadline->text(), "Head");
    EXPECT_EQ(meta.tfIPTCImageContactInfo->text(), "Phone");
    EXPECT_EQ(meta.tfIPTCEditorContactInfo->text(), "Ed");
    EXPECT_EQ(meta.tfIPTCCreator->text(), "A; B");

    // A PNG without IPTC still returns "OK" and clears every line edit, including fields that were
    // never set from the first photo.
    EXPECT_EQ(meta.hGetMetaData(plainPng(QStringLiteral("plain.png"))), "OK");
    for (const QLineEdit* field : panel.findChildren<QLineEdit*>())
        EXPECT_EQ(field->text(), "") << field->objectName().toStdString();
}

// With orientation 6 the path reader returns the displayed size as strings, height first ("480",
// "640"), while the source reader returns the stored 640 by 480.
TEST_F(MetadataReaders, SizesAndProfilesComeFromTheHeader)
{
    const QString turned = camera(QStringLiteral("turned.jpg"), 6);
    EXPECT_EQ(meta.hGetPixelFormat(turned), (QStringList{"480", "640"}));
    const std::unique_ptr<korv::platform::ImageSource> source = meta.getMyImageSource(turned);
    ASSERT_TRUE(source);
    EXPECT_EQ(meta.hGetPixelFormatFromSource(*source), (QList<int>{640, 480}));

    // A text file named .jpg gives "0" sizes, a null profile and no image source, so a name alone
    // does not make a readable image.
    const QString text = textFile(QStringLiteral("notes.jpg"));
    EXPECT_EQ(meta.hGetPixelFormat(text), (QStringList{"0", "0"}));
    EXPECT_TRUE(meta.hGetColorProfile(text).isNull());
    EXPECT_EQ(meta.getMyImageSource(text), nullptr);

    const QString grey = file(QStringLiteral("grey.png"));
    convert({QStringLiteral("-size"), QStringLiteral("20x20"), QStringLiteral("gradient:"), QStringLiteral("-colorspace"),
             QStringLiteral("Gray"), grey});
    const QString adobe = file(QStringLiteral("adobe.jpg"));
    // Embeds a profile taken from the colord system folder, so this case needs that file
    // installed; the expected name is read from the same file.
    convert({turned, QStringLiteral("-profile"), QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc"), adobe});
    const struct {
        QString path;
        QString name;
    } profiles[] = {
        {turned, korv::platform::IccProfile::sRGB().name()},
        {grey, korv::platform::IccProfile::genericGray().name()},
        {adobe, korv::platform::IccProfile::fromFile(QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc")).name()},
    };
    for (const auto& p : profiles)
        EXPECT_EQ(meta.hGetColorProfile(p.path), p.name) << p.path.toStdString();
}

}  // namespace
