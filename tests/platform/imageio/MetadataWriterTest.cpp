// Metadata written in place: the new entries read back with exiftool, the pictures and every
// other entry stay as they were, and files that cannot take the change stay untouched.
#include "platform/imageio/Exiv2Messages.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/MetadataWriter.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// Fixture whose m_dir is a fresh QTemporaryDir for each test, so every file the helpers make lands
// in its own directory. Tests can then list that directory to prove no stray files remain. Each
// helper returns the path it wrote, so case tables can be built inline.
class MetadataWriterTest : public ::testing::Test {
protected:
    // Only joins the name to the temporary directory and creates nothing; file(QString()) gives
    // the directory itself, which the tests list to look for leftover files.
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // The camera JPEG is the shared fixture: later tests rely on what it carries, such as EXIF
    // Make "KorvCam", a GPS latitude of 59.9, big-endian ("MM") EXIF and the XMP title "Harbour at
    // dawn".
    QString camera(const QString& name)
    {
        makeCameraJpeg(file(name), 640, 480, 6);
        return file(name);
    }
    QString png(const QString& name)
    {
        // The plasma fractal gets an alpha channel, so the pixel check also covers a PNG whose
        // pixels include transparency.
        convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("plasma:fractal"),
                 QStringLiteral("-alpha"), QStringLiteral("on"), file(name)});
        return file(name);
    }
    QString tiff(const QString& name, int pages)
    {
        // The page count given here is the count pageDigests must later return, which the write
        // test asserts before it trusts the digest comparison.
        makeMultiPageTiff(file(name), pages);
        return file(name);
    }
    // A PNG whose EXIF (an eXIf chunk) is big-endian, as exiftool writes it.
    QString pngWithExif(const QString& name)
    {
        png(name);
        // In exiftool, "#=" writes the value as a raw number, so Orientation is stored as 6 rather
        // than parsed from a description.
        exiftoolWrite(file(name), {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Orientation#=6")});
        return file(name);
    }
    // A TIFF in big-endian byte order.
    QString bigEndianTiff(const QString& name)
    {
        // "-endian MSB" makes a Motorola-order ("MM") TIFF, so the writer's big-endian path is
        // exercised alongside the little-endian files from the other helpers.
        convert({QStringLiteral("-size"), QStringLiteral("50x40"), QStringLiteral("gradient:"), QStringLiteral("-endian"),
                 QStringLiteral("MSB"), file(name)});
        return file(name);
    }

    // One change for every field the tests check. The comment mixes non-ASCII letters with an
    // emoji outside the basic plane, so UTF-8 handling is tested in EXIF and IPTC. Keywords holds
    // two values, one with a leading space, to show lists stay lists and text is not trimmed.
    static MetadataChanges everything()
    {
        MetadataChanges changes;
        changes.userComment = QStringLiteral("Grüße aus Tromsø 🐘");
        // RightsUsageTerms is read back as XMP:UsageTerms, so this one map reaches XMP as well as
        // IPTC.
        changes.iptc = {{QStringLiteral("ObjectName"), {QStringLiteral("Title")}},
                        {QStringLiteral("Keywords"), {QStringLiteral("a"), QStringLiteral(" b")}},
                        {QStringLiteral("CaptionAbstract"), {QStringLiteral("Caption")}},
                        {QStringLiteral("Headline"), {QStringLiteral("Headline")}},
                        {QStringLiteral("CopyrightNotice"), {QStringLiteral("© Me")}},
                        {QStringLiteral("RightsUsageTerms"), {QStringLiteral("Ask first")}},
                        {QStringLiteral("Byline"), {QStringLiteral("Åse")}},
                        {QStringLiteral("BylineTitle"), {QStringLiteral("Photographer")}},
                        {QStringLiteral("Source"), {QStringLiteral("Archive")}}};
        return changes;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(MetadataWriterTest, WritesCommentAndIptcIntoJpegPngAndTiffWithoutTouchingTheirPictures)
{
    struct Case {
        QString path;
        int pages;
    };
    const Case cases[] = {{camera(QStringLiteral("camera.jpg")), 1},
                          {png(QStringLiteral("alpha.png")), 1},
                          {pngWithExif(QStringLiteral("exif.png")), 1},
                          {tiff(QStringLiteral("three.tif"), 3), 3},
                          {bigEndianTiff(QStringLiteral("motorola.tif")), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // pageDigests hashes each page's pixels. The size check makes sure the fixture really
        // produced the expected number of pages before the digests are compared after the write.
        const QStringList pixels = pageDigests(c.path);
        ASSERT_EQ(pixels.size(), c.pages);
        const QJsonObject old = exiftoolRead(c.path);
        QString error;
        ASSERT_TRUE(MetadataWriter::write(c.path, everything(), &error)) << error.toStdString();

        EXPECT_EQ(pageDigests(c.path), pixels);
        const QJsonObject tags = exiftoolRead(c.path);
        EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Grüße aus Tromsø 🐘");
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Title");
        EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"a", " b"}));
        EXPECT_EQ(tags.value("IPTC:Caption-Abstract").toString(), "Caption");
        EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Headline");
        EXPECT_EQ(tags.value("IPTC:CopyrightNotice").toString(), "© Me");
        EXPECT_EQ(tags.value("XMP:UsageTerms").toString(), "Ask first");
        EXPECT_EQ(tags.value("IPTC:By-line").toString(), "Åse");
        EXPECT_EQ(tags.value("IPTC:By-lineTitle").toString(), "Photographer");
        EXPECT_EQ(tags.value("IPTC:Source").toString(), "Archive");
        // "\x1b%G" is the ISO 2022 escape that declares UTF-8. The writer must set it because the
        // values contain non-ASCII text.
        EXPECT_EQ(tags.value("IPTC:CodedCharacterSet").toString(), "\x1b%G");
        // A tag missing from one format is an undefined QJsonValue both before and after the
        // write. So one list serves every format, and for a missing tag the check proves it stayed
        // missing.
        for (const char* kept : {"EXIF:Make", "EXIF:Model", "EXIF:Orientation", "EXIF:DateTimeOriginal",
                                 "EXIF:GPSLatitude", "EXIF:GPSLongitude", "XMP:Title", "File:ImageWidth",
                                 "File:ImageHeight", "PNG:BitDepth", "PNG:ColorType", "EXIF:BitsPerSample",
                                 "EXIF:Compression"})
            EXPECT_EQ(tags.value(kept), old.value(kept)) << kept;
    }
}

// The scans and whatever follows them (a second picture, a phone's video) stay the file's own
// bytes, for one scan, for many (progressive) and with bytes after the picture's end.
TEST_F(MetadataWriterTest, AJpegKeepsTheBytesOfItsScansAndWhatFollowsThem)
{
    const QString progressive = camera(QStringLiteral("progressive.jpg"));
    // Rewrites the camera JPEG in place as a progressive one, so its picture is spread over many
    // scans instead of one.
    convert({progressive, QStringLiteral("-interlace"), QStringLiteral("JPEG"), progressive});
    const QString trailing = camera(QStringLiteral("trailing.jpg"));
    {
        QFile file(trailing);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(3000, 'v'));
    }
    for (const QString& path : {camera(QStringLiteral("baseline.jpg")), progressive, trailing}) {
        SCOPED_TRACE(path.toStdString());
        const auto bytes = [](const QString& p) {
            QFile file(p);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // "jpegtran -copy none" outputs the coded picture without any metadata. Equal output
        // before and after the write means the scans themselves were not re-encoded.
        const auto bare = [](const QString& p) {
            return runTool(QStringLiteral("jpegtran"), {QStringLiteral("-copy"), QStringLiteral("none"), p}).out;
        };
        const QByteArray before = bytes(path);
        const QByteArray bareBefore = bare(path);
        ASSERT_FALSE(bareBefore.isEmpty());
        QString error;
        ASSERT_TRUE(MetadataWriter::write(path, everything(), &error)) << error.toStdString();
        const QByteArray after = bytes(path);
        EXPECT_NE(after, before);
        // The metadata lies in the first few kilobytes, the scans make up the rest.
        EXPECT_TRUE(after.endsWith(before.right(before.size() / 2)));
        EXPECT_EQ(bare(path), bareBefore);
        EXPECT_EQ(exiftoolRead(path).value("EXIF:UserComment").toString(), "Grüße aus Tromsø 🐘");
    }
}

TEST_F(MetadataWriterTest, ChangesOnlyTheEntriesItIsGiven)
{
    const QString path = camera(QStringLiteral("camera.jpg"));
    MetadataChanges first;
    first.userComment = QStringLiteral("First");
    first.iptc = {{QStringLiteral("Keywords"), {QStringLiteral("k1"), QStringLiteral("k2")}}};
    // The first write sets the comment and keywords, and the second gives only ObjectName. Both
    // earlier values and the fixture's XMP title must survive the second write.
    ASSERT_TRUE(MetadataWriter::write(path, first));

    MetadataChanges title;
    title.iptc = {{QStringLiteral("ObjectName"), {QStringLiteral("New")}}};
    ASSERT_TRUE(MetadataWriter::write(path, title));
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "First");
    EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"k1", "k2"}));
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "New");
    EXPECT_EQ(tags.value("XMP:Title").toString(), "Harbour at dawn");

    MetadataChanges emptied;
    // Assigning an empty string counts as a given change, unlike the untouched fields. The tag
    // must then stay present with an empty value rather than be removed.
    emptied.userComment = QString();
    ASSERT_TRUE(MetadataWriter::write(path, emptied));
    const QJsonObject after = exiftoolRead(path);
    EXPECT_TRUE(after.contains("EXIF:UserComment"));
    EXPECT_EQ(after.value("EXIF:UserComment").toString(), "");
}

TEST_F(MetadataWriterTest, KeepsTheFilesPermissionsAndLeavesNoTemporaryFileBehind)
{
    const QString path = camera(QStringLiteral("camera.jpg"));
    // The mode 0640 is set before the write, so a writer that replaces the file must carry the
    // permissions over to the new one.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(MetadataWriter::write(path, everything()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // QDir::Hidden makes hidden temporaries visible too, so only the photo itself may remain.
    EXPECT_EQ(QDir(file(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"camera.jpg"});
}

TEST_F(MetadataWriterTest, IptcInLatin1IsCarriedOverAsUtf8)
{
    const QString path = camera(QStringLiteral("latin.jpg"));
    // exiftool writes the caption in Latin-1 and removes CodedCharacterSet, leaving nothing in the
    // IPTC to declare UTF-8. The assert below confirms the declaration is gone.
    exiftoolWrite(path, {QStringLiteral("-charset"), QStringLiteral("iptc=Latin"), QStringLiteral("-IPTC:CodedCharacterSet="),
                         QStringLiteral("-IPTC:Caption-Abstract=Smørbrød")});
    ASSERT_FALSE(exiftoolRead(path).contains("IPTC:CodedCharacterSet"));
    MetadataChanges changes;
    changes.iptc = {{QStringLiteral("Headline"), {QStringLiteral("Lunsj")}}};
    // The writer declares UTF-8 whenever it writes IPTC, so the old Latin-1 caption has to be
    // recoded too. Otherwise "Smørbrød" would be misread once the declaration is present.
    ASSERT_TRUE(MetadataWriter::write(path, changes));
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("IPTC:Caption-Abstract").toString(), "Smørbrød");
    EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Lunsj");
}

// A JPEG whose XMP segment holds a packet no parser accepts.
void putDamagedXmp(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The explicit 29 keeps the NUL that ends the namespace string, which is how an XMP APP1
    // payload separates it from the packet.
    const QByteArray payload = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + "<x:xmpmeta><rdf:RDF><broken";
    QByteArray segment("\xFF\xE1");
    // A JPEG segment's big-endian length counts its own two bytes plus the payload, hence the +2.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    // Offset 2 is just after the start-of-image marker, so the damaged segment comes before every
    // other segment.
    bytes.insert(2, segment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST_F(MetadataWriterTest, ADamagedXmpPacketStaysUnlessXmpMustChangeAndThenItsLossIsLogged)
{
    const QString path = file(QStringLiteral("damaged.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("32x32"), QStringLiteral("xc:teal"), path});
    putDamagedXmp(path);
    LogCapture log;
    MetadataChanges comment;
    comment.userComment = QStringLiteral("Kept");
    // This change touches only EXIF, so the unreadable packet must survive byte for byte and
    // nothing may be logged.
    ASSERT_TRUE(MetadataWriter::write(path, comment));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("<x:xmpmeta><rdf:RDF><broken"));
    EXPECT_TRUE(log.lines().isEmpty());

    MetadataChanges terms;
    terms.iptc = {{QStringLiteral("RightsUsageTerms"), {QStringLiteral("Free")}}};
    // RightsUsageTerms lives in XMP, so the packet has to be rebuilt. The unreadable one is
    // dropped, and exactly one line naming the file is logged.
    ASSERT_TRUE(MetadataWriter::write(path, terms));
    EXPECT_EQ(log.lines(), QStringList{"damaged.jpg: XMP packet dropped, it cannot be read"});
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("XMP:UsageTerms").toString(), "Free");
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Kept");
}

// Points the EXIF sub-directory of a camera JPEG (big-endian EXIF) outside its block.
void breakExifPointer(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The TIFF header starts right after "Exif\0\0". If that marker were absent, indexOf's -1
    // would give offset 5 and the "MM" assert would fail.
    const qsizetype tiff = bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6;
    ASSERT_EQ(bytes.mid(tiff, 2), "MM");
    const auto be = [&](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | uchar(bytes[at + i]);
        return value;
    };
    // IFD0's offset is stored at byte 4 of the TIFF header and counts from the header's start.
    // Each entry is 12 bytes and follows a 2-byte count.
    const qsizetype ifd0 = tiff + be(tiff + 4, 4);
    bool found = false;
    for (quint32 entry = 0; entry < be(ifd0, 2); ++entry) {
        const qsizetype at = ifd0 + 2 + 12 * entry;
        if (be(at, 2) == 0x8769) {
            // Replaces the value field of the entry with tag 0x8769, the EXIF sub-directory
            // pointer, with an offset far beyond the block. The replacement is the same length and
            // the file is rewritten from 0, so its size stays the same.
            bytes.replace(at + 8, 4, QByteArray("\x7F\xFF\xFF\xF0", 4));
            found = true;
        }
    }
    ASSERT_TRUE(found);
    file.seek(0);
    file.write(bytes);
}

TEST_F(MetadataWriterTest, UnreadableExifPartsAreNamedInTheLogAndTheRestIsKept)
{
    const QString path = camera(QStringLiteral("broken.jpg"));
    breakExifPointer(path);
    LogCapture log;
    MetadataChanges changes;
    changes.userComment = QStringLiteral("Still written");
    // The write must still succeed. Make sits in IFD0 and the latitude in the GPS directory,
    // neither of them behind the broken pointer, so both must be kept.
    ASSERT_TRUE(MetadataWriter::write(path, changes));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("broken.jpg: metadata written without what could not be read ("))
        << log.lines().first().toStdString();
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Still written");
    EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam");
    EXPECT_EQ(tags.value("EXIF:GPSLatitude").toDouble(), 59.9);
}

// The IFD0 tags exiftool reads, with their values.
QJsonObject ifd0Tags(const QString& path)
{
    // -j gives JSON and -n gives raw numeric values, limited to IFD0. The one file is the array's
    // first element, and SourceFile is dropped because it is the path, not a tag.
    const ToolResult r = runTool(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"),
                                                             QStringLiteral("-IFD0:all"), path});
    QJsonObject tags = QJsonDocument::fromJson(r.out).array().first().toObject();
    tags.remove(QStringLiteral("SourceFile"));
    return tags;
}

// A TIFF whose IFD0 entry (or an entry of the directories it points to) says its value lies past
// the end of the file: a reader takes what it can. After a write every reader still reads each
// IFD0 tag it read before, or the write is refused and the file stays as it was.
TEST_F(MetadataWriterTest, ATiffWithAnEntryPointingPastItsEndIsWrittenSoThatReadersReadItAsBeforeOrNotAtAll)
{
    // A tag of 0 picks the last IFD0 entry. An offset of 0 stands for the file's size, so that
    // value would start exactly at the end.
    const struct {
        const char* what;
        quint16 tag;
        quint32 offset;  // 0: just past the end
    } cases[] = {
        {"the last entry, just past the end", 0, 0},
        {"the last entry, far past the end", 0, 0x7FFFFFF0u},
        {"the artist", 315, 0},
        {"the description", 270, 0},
        {"the EXIF directory", 34665, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("past.tif"));
        convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), path});
        // DateTimeOriginal goes into the EXIF sub-directory, so the case that redirects the EXIF
        // directory pointer has something behind it to lose.
        exiftoolWrite(path, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Artist=Ann Vos"),
                             QStringLiteral("-EXIF:ImageDescription=Boats in the harbour"),
                             QStringLiteral("-EXIF:DateTimeOriginal=2024:05:06 07:08:09")});
        QFile tiff(path);
        ASSERT_TRUE(tiff.open(QIODevice::ReadWrite));
        QByteArray bytes = tiff.readAll();
        ASSERT_TRUE(bytes.startsWith("II*"));
        // convert writes an "II" TIFF, asserted above, so multi-byte values are assembled least
        // significant byte first.
        const auto le = [&](qsizetype at, int size) {
            quint32 value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = (value << 8) | uchar(bytes[at + i]);
            return value;
        };
        const qsizetype directory = le(4, 4);
        const quint32 count = le(directory, 2);
        qsizetype field = -1;
        for (quint32 entry = 0; entry < count; ++entry) {
            const qsizetype at = directory + 2 + 12 * qsizetype(entry);
            // With no tag given, every entry overwrites field, so the last entry wins; otherwise
            // the matching tag's value field (entry offset +8) is kept.
            if (c.tag ? le(at, 2) == c.tag : entry == count - 1)
                field = at + 8;
        }
        ASSERT_GT(field, 0);
        const quint32 offset = c.offset ? c.offset : quint32(bytes.size());
        for (int i = 0; i < 4; ++i)
            bytes[field + i] = char(offset >> (8 * i));
        ASSERT_TRUE(tiff.seek(0));
        ASSERT_EQ(tiff.write(bytes), bytes.size());
        tiff.close();

        const QJsonObject before = ifd0Tags(path);
        // ImageWidth must still be readable, so every case starts from a file that readers can at
        // least partly read.
        ASSERT_TRUE(before.contains("ImageWidth"));
        const QString unchanged = sha256(path);
        MetadataChanges changes;
        changes.userComment = QStringLiteral("Trip");
        QString error;
        // A refusal is acceptable only if the file is unchanged. Otherwise every IFD0 tag read
        // before must read the same after.
        if (!MetadataWriter::write(path, changes, &error)) {
            EXPECT_EQ(sha256(path), unchanged);
            continue;
        }
        const QJsonObject after = ifd0Tags(path);
        for (const QString& key : before.keys()) {
            // Strip offsets and byte counts may move when the writer lays the file out again, so
            // they are left out of the comparison.
            if (!key.startsWith(QLatin1String("Strip"))) {
                EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
            }
        }
        EXPECT_EQ(exiftoolRead(path).value("EXIF:UserComment").toString(), "Trip");
    }
}

TEST_F(MetadataWriterTest, FilesThatCannotTakeTheChangeInPlaceStayUntouched)
{
    const QString base = png(QStringLiteral("base.png"));
    const QString heic = file(QStringLiteral("photo.heic"));
    // HEIC is made with heif-enc at quality 80. HEIC, GIF and BMP are all expected to be refused
    // because the writer would have to re-encode their pictures.
    ASSERT_EQ(runTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), base, QStringLiteral("-o"), heic})
                  .exitCode,
              0);
    const QString gif = file(QStringLiteral("photo.gif"));
    const QString bmp = file(QStringLiteral("photo.bmp"));
    convert({base, gif});
    convert({base, bmp});
    // Plain text with a .jpg name, so the writer has to judge the content rather than the
    // extension.
    const QString text = file(QStringLiteral("x.jpg"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("not a photo\n");
    textFile.close();
    const QString truncated = camera(QStringLiteral("truncated.jpg"));
    // Cut to 300 bytes, inside the camera JPEG. No reason is listed for it because contains("")
    // always matches, so only a non-empty error is required.
    QFile::resize(truncated, 300);
    // Exiv2 keeps four pages of a TIFF; the fifth would be lost.
    const QString five = tiff(QStringLiteral("five.tif"), 5);
    const QString target = camera(QStringLiteral("target.jpg"));
    const QString link = file(QStringLiteral("link.jpg"));
    ASSERT_TRUE(QFile::link(target, link));
    // A directory named like a photo, to be refused as not a regular file.
    QDir().mkpath(file(QStringLiteral("folder.jpg")));

    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {heic, "cannot change without its picture being encoded again"},
        {gif, "cannot change without its picture being encoded again"},
        {bmp, "cannot change without its picture being encoded again"},
        {text, "its content is no image of a type known here"},
        {truncated, ""},
        {five, "page 5 is missing"},
        {link, "the photo's name is a link"},
        {file(QStringLiteral("folder.jpg")), "not a regular file"},
        {file(QStringLiteral("missing.jpg")), "No such file"},
    };
    const QString targetSum = sha256(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case checks only that the file's sum is unchanged after a refused write, whatever
        // kind of path it is.
        const QString before = sha256(c.path);
        QString error;
        EXPECT_FALSE(MetadataWriter::write(c.path, everything(), &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(sha256(c.path), before);
    }
    // The link case must leave both the link and the photo it points to untouched.
    EXPECT_EQ(sha256(target), targetSum);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    // Temporaries start with ".korv-", so none may be left even after refused writes.
    EXPECT_TRUE(QDir(file(QString())).entryList({QStringLiteral(".korv-*")}, QDir::Hidden | QDir::Files).isEmpty());
}

// Another program copying a photo over the file (emptied first, then written a piece at a time)
// while the writer reads it: what the writer read is no state of the photo, and its faults are
// not the photo's. The write is refused with the one true reason, and the saved photo stays.
TEST_F(MetadataWriterTest, AFileSavedByAnotherProgramWhileItIsReadIsRefusedAsChangedMeanwhile)
{
    const QString photo = camera(QStringLiteral("photo.jpg"));
    QFile source(photo);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    source.close();
    const auto bytesOf = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const auto writeFile = [&photo](const QByteArray& bytes) {
        QFile out(photo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    };
    struct Case {
        const char* moment;
        qsizetype readBytes;
    };
    // Each case starts with a different prefix of the photo on disk: empty, 3 bytes, 400 bytes or
    // half. The writer's read sees a file that is no real state of the photo.
    for (const Case& c : {Case{"emptied", 0}, Case{"its first bytes", 3}, Case{"its header in part", 400},
                          Case{"half of it", whole.size() / 2}}) {
        SCOPED_TRACE(c.moment);
        writeFile(whole.left(c.readBytes));
        // The hook runs after the writer has read the file and puts the whole photo back, as the
        // other program finishing its copy. The writer must notice the change and must not write
        // its result.
        MetadataWriter::setAfterReadingForTesting([&](const QString&) { writeFile(whole); });
        QString error;
        EXPECT_FALSE(MetadataWriter::write(photo, everything(), &error));
        // The hook is cleared before the next case and before the final check, which must be
        // refused on the given identity alone.
        MetadataWriter::setAfterReadingForTesting({});
        EXPECT_EQ(error, QStringLiteral("changed by another program while it was written"));
        EXPECT_EQ(bytesOf(photo), whole);
    }
    // The file found at the write is not the one its changes were made from.
    const std::optional<FileIdentity> made = FileIdentity{};
    QString error;
    EXPECT_FALSE(MetadataWriter::write(photo, everything(), &error, nullptr, made));
    EXPECT_EQ(error, QStringLiteral("changed by another program while it was written"));
    EXPECT_EQ(bytesOf(photo), whole);
    EXPECT_TRUE(QDir(file(QString())).entryList({QStringLiteral(".korv-*")}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST_F(MetadataWriterTest, AfterAWriteOtherReadersStillHearWhatExiv2Says)
{
    const QString written = camera(QStringLiteral("written.jpg"));
    MetadataChanges changes;
    changes.userComment = QStringLiteral("Written first");
    ASSERT_TRUE(MetadataWriter::write(written, changes));

    const QString broken = camera(QStringLiteral("broken.jpg"));
    breakExifPointer(broken);
    // The collector is made after a write has finished. Exiv2's warnings about the broken file
    // must still reach it, so a write must not keep those messages away from later readers.
    const Exiv2Messages messages;
    ImageProperties properties;
    MetadataCodec::read(broken, properties);
    EXPECT_FALSE(messages.isEmpty());
}

// Exiv2 reads an XMP text that begins with "type=" as a type ("type=Bag Ann" a list holding
// "Ann"; an unknown type stops it reading the file at all). A person's text is stored as it
// stands in every field, and the photo takes the next write as well.
TEST_F(MetadataWriterTest, TypedTextIsStoredAsItStandsInEveryField)
{
    const QString texts[] = {QStringLiteral("type=Bag Ann Vos"), QStringLiteral("type=Struct Kade 4"),
                             QStringLiteral("type=Foo x"), QStringLiteral("type=Alt"), QStringLiteral("lang=de Ann")};
    const QString paths[] = {camera(QStringLiteral("camera.jpg")), png(QStringLiteral("alpha.png")),
                             tiff(QStringLiteral("two.tif"), 2)};
    for (const QString& path : paths) {
        // The warning exiftool gives before any write is kept, so a write may add no new warning.
        const QJsonValue warning = exiftoolRead(path).value("ExifTool:Warning");
        for (const QString& text : texts) {
            SCOPED_TRACE((path + QLatin1Char(' ') + text).toStdString());
            MetadataChanges changes;
            changes.userComment = text;
            changes.iptc = {{QStringLiteral("ObjectName"), {text}},
                            {QStringLiteral("RightsUsageTerms"), {text}},
                            {QStringLiteral("CreatorContactInfo"), {text}}};
            QString error;
            ASSERT_TRUE(MetadataWriter::write(path, changes, &error)) << error.toStdString();
            MetadataChanges headline;
            // A second write proves the file can still be read after typed text was stored, since
            // an unknown type would stop Exiv2 reading the file at all.
            headline.iptc = {{QStringLiteral("Headline"), {text + QStringLiteral(" again")}}};
            ASSERT_TRUE(MetadataWriter::write(path, headline, &error)) << error.toStdString();

            const QJsonObject tags = exiftoolRead(path);
            EXPECT_EQ(tags.value("EXIF:UserComment").toString(), text);
            EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), text);
            EXPECT_EQ(tags.value("IPTC:Headline").toString(), text + QStringLiteral(" again"));
            EXPECT_EQ(tags.value("XMP:UsageTerms").toString(), text);
            // CreatorContactInfo is read back as XMP:CreatorAddress, so it is written to XMP.
            EXPECT_EQ(tags.value("XMP:CreatorAddress").toString(), text);
            EXPECT_EQ(tags.value("ExifTool:Warning"), warning);
            // And this program reads it back as it stands.
            ImageProperties properties;
            MetadataCodec::read(path, properties);
            EXPECT_EQ(properties.groupValue(ImageProperties::kExif, QStringLiteral("UserComment")).toString(), text);
            EXPECT_EQ(properties.groupValue(ImageProperties::kIPTC, QStringLiteral("ObjectName")).toString(), text);
            EXPECT_EQ(properties.groupValue(ImageProperties::kIPTC, QStringLiteral("RightsUsageTerms")).toString(), text);
            EXPECT_EQ(properties.groupValue(ImageProperties::kIPTC, QStringLiteral("CreatorContactInfo")).toString(), text);
            // The packet that travels with the photo's properties holds it too.
            EXPECT_TRUE(properties.rawXmp().contains(text.toUtf8()));
            if (path.endsWith(QLatin1String(".png")))
                EXPECT_EQ(runTool(QStringLiteral("pngcheck"), {path}).exitCode, 0);
        }
    }
}

// IIM's suggested dataset lengths are no limit: readers take longer texts whole, and a text
// over 32,767 bytes goes into an extended dataset. Each value is written whole, with the comment
// beside it, into every type of file.
TEST_F(MetadataWriterTest, TypedValuesLongerThanIimSuggestsAreWrittenWhole)
{
    QString caption;
    // Built from numbered sentences, then cut to exactly 2500 characters.
    for (int i = 0; caption.size() < 2500; ++i)
        caption += QStringLiteral("Boats %1 in the harbour. ").arg(i);
    caption.truncate(2500);
    const QString creator = QStringLiteral("Anneliese Hohenzollern-Sigmaringen Photo");
    // The length is asserted so this value stays the size it was chosen for.
    ASSERT_EQ(creator.size(), 40);
    const struct {
        const char* name;
        const char* tag;
        QString value;
    } values[] = {
        {"Byline", "IPTC:By-line", creator},
        {"CaptionAbstract", "IPTC:Caption-Abstract", caption},
        {"ObjectName", "IPTC:ObjectName", QString(65, QLatin1Char('t'))},
        {"Headline", "IPTC:Headline", QString(40000, QLatin1Char('h'))},
        {"Source", "IPTC:Source", QString(17, QChar(0xE5))},
    };
    for (const QString& path : {camera(QStringLiteral("camera.jpg")), png(QStringLiteral("picture.png")),
                                tiff(QStringLiteral("pages.tif"), 2)}) {
        SCOPED_TRACE(path.toStdString());
        MetadataChanges changes;
        changes.userComment = QStringLiteral("Trip");
        for (const auto& v : values)
            changes.iptc << std::make_pair(QLatin1String(v.name), QStringList{v.value});
        changes.iptc << std::make_pair(QStringLiteral("Keywords"),
                                       QStringList{QStringLiteral("sea"), QString(70, QLatin1Char('k'))});
        QString error;
        ASSERT_TRUE(MetadataWriter::write(path, changes, &error)) << error.toStdString();
        const QJsonObject tags = exiftoolRead(path);
        for (const auto& v : values)
            EXPECT_EQ(tags.value(QLatin1String(v.tag)).toString(), v.value) << v.name;
        EXPECT_EQ(tags.value("IPTC:Keywords"), (QJsonArray{"sea", QString(70, QLatin1Char('k'))}));
        EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Trip");
    }
}

}  // namespace
