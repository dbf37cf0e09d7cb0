// A metadata write in place keeps everything it does not set: every other EXIF, IPTC and XMP
// entry, the EXIF thumbnail, every PNG chunk as it stands, the file's owner, mode and extended
// attributes, a change another program makes meanwhile, and the file's other names. What it
// cannot keep refuses the write, and the file stays as it was.
#include "platform/imageio/MetadataWriter.h"
#include "FileBytes.h"
#include "support/Fixtures.h"
#include "support/PackagedPhotos.h"
#include "support/QtPrinters.h"
#include "support/UserAttributes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// Every tag exiftool finds, each under its family 1 group ("IFD0:Make"), duplicates included.
QJsonObject allTags(const QString& path)
{
    // Runs exiftool with JSON output, duplicate tags kept, family 1 group names and binary values
    // included, so that a changed thumbnail or other binary entry shows up as a different value
    // and not just as a placeholder.
    const ToolResult r = runTool(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-a"),
                                                             QStringLiteral("-G1"), QStringLiteral("-b"), path});
    // Output that does not parse gives an empty array, and so an empty object that compares
    // unequal to any real file's tags.
    const QJsonArray array = QJsonDocument::fromJson(r.out).array();
    QJsonObject tags = array.isEmpty() ? QJsonObject() : array.first().toObject();
    // keys() returns a copy, so removing entries while looping over it is fine. The System, File
    // and ExifTool groups describe the file itself (size, times, tool version) and would differ
    // after any write.
    for (const QString& key : tags.keys())
        if (key.startsWith(QLatin1String("System:")) || key.startsWith(QLatin1String("File:"))
            || key.startsWith(QLatin1String("ExifTool:")) || key == QLatin1String("SourceFile"))
            tags.remove(key);
    return tags;
}

// exiftool's warnings about the file's structure; empty for a sound file.
QString validationWarnings(const QString& path)
{
    // With -validate, exiftool adds its structural warnings. -warning and -error list them, and -s
    // gives short tag names so the lines stay comparable between two runs.
    const ToolResult r = runTool(QStringLiteral("exiftool"), {QStringLiteral("-validate"), QStringLiteral("-warning"),
                                                             QStringLiteral("-error"), QStringLiteral("-a"),
                                                             QStringLiteral("-G1"), QStringLiteral("-s"), path});
    QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Drops the Validate tag's own summary line, so only the individual warnings are compared.
    lines.removeIf([](const QString& line) { return line.contains(QLatin1String("Validate")); });
    return lines.join(QLatin1Char('\n'));
}

// The chunks of a PNG, each as its whole bytes.
QList<QByteArray> pngChunks(const QByteArray& png)
{
    QList<QByteArray> chunks;
    // Starts past the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, its data and
    // a 4-byte CRC, which is length + 12 bytes. For example, an IHDR of length 13 spans 25 bytes,
    // so the next chunk starts at 33. The loop stops once fewer than 12 bytes are left.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        // The length is big-endian. The first byte is widened before its 24-bit shift so that a
        // high bit does not overflow an int.
        const qsizetype length = (qsizetype(uchar(png[at])) << 24) | (uchar(png[at + 1]) << 16)
                               | (uchar(png[at + 2]) << 8) | uchar(png[at + 3]);
        chunks << png.mid(at, length + 12);
        at += length + 12;
    }
    return chunks;
}

// The CRC-32 that PNG uses: the reflected polynomial, a start value of all ones and a final
// inversion, taken over a chunk's type and data.
quint32 crcOf(const QByteArray& bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (char byte : bytes) {
        c ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Writes a value as four bytes, most significant first, as PNG stores lengths and CRCs.
QByteArray be32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

// A PNG chunk of the given type and contents.
QByteArray chunk(const QByteArray& type, const QByteArray& contents)
{
    // Builds a complete, valid chunk, so the inserted text chunk is not flagged by exiftool's
    // validation for a wrong CRC.
    return be32(quint32(contents.size())) + type + contents + be32(crcOf(type + contents));
}

// Changes that set only the EXIF user comment and leave every other field at its default.
MetadataChanges comment(const QString& text)
{
    MetadataChanges changes;
    changes.userComment = text;
    return changes;
}

// Changes that set only the IPTC ObjectName dataset, with a single value.
MetadataChanges title(const QString& text)
{
    MetadataChanges changes;
    changes.iptc = {{QStringLiteral("ObjectName"), {text}}};
    return changes;
}

// Each test gets a fresh temporary folder, which is deleted together with everything in it when
// the fixture is destroyed.
class MetadataKeepingTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString camera(const QString& name)
    {
        makeCameraJpeg(file(name), 320, 240, 1);
        return file(name);
    }
    // Lists hidden files whose names start with .korv-. Every test expects none to remain after a
    // write, whether the write succeeded or was refused.
    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral(".korv-*")}, QDir::Hidden | QDir::Files);
    }
    QTemporaryDir m_dir;
};

TEST_F(MetadataKeepingTest, AWriteThatWouldDropOtherMetadataIsRefusedAndTheFileStaysAsItWas)
{
    // 21000 + 20000 + 20000 bytes of text already bring the EXIF close to 64 KB, so adding the
    // 5000-character comment pushes the block past it.
    const QString big = QString(21000, QLatin1Char('d'));
    const QString description = camera(QStringLiteral("description.jpg"));
    exiftoolWrite(description, {QStringLiteral("-EXIF:ImageDescription=") + big,
                                QStringLiteral("-EXIF:Artist=") + QString(20000, QLatin1Char('a')),
                                QStringLiteral("-EXIF:Copyright=") + QString(20000, QLatin1Char('c'))});
    const QString thumbnailed = camera(QStringLiteral("thumbnail.jpg"));
    const QString thumbnail = file(QStringLiteral("thumb.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("190x150"), QStringLiteral("xc:"), QStringLiteral("+noise"),
             QStringLiteral("Random"), QStringLiteral("-quality"), QStringLiteral("95"), thumbnail});
    exiftoolWrite(thumbnailed, {QStringLiteral("-ThumbnailImage<=") + thumbnail});
    // A thumbnail over 50000 bytes leaves too little room under 64 KB for the comment, so only
    // dropping the thumbnail would let the write through.
    ASSERT_GT(exiftoolRead(thumbnailed).value("EXIF:ThumbnailLength").toInt(), 50000);
    // Its EXIF in two APP1 segments, as some writers spread a large block.
    const QString split = camera(QStringLiteral("split.jpg"));
    {
        QByteArray bytes = readAll(split);
        // The "Exif\0\0" header follows the 2-byte APP1 marker and the 2-byte length, so stepping
        // back 4 bytes lands on the marker.
        const qsizetype exif = bytes.indexOf(QByteArray("Exif\0\0", 6)) - 4;
        ASSERT_GT(exif, 0);
        // The big-endian segment length counts itself but not the marker, so the whole segment is
        // 2 + length bytes. Inserting a copy right after it yields two consecutive EXIF segments.
        const qsizetype length = (uchar(bytes[exif + 2]) << 8) | uchar(bytes[exif + 3]);
        bytes.insert(exif + 2 + length, bytes.mid(exif, 2 + length));
        writeAll(split, bytes);
    }

    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {description, "it would drop ImageDescription"},
        {description, "(EXIF larger than 64 KB)"},
        {thumbnailed, "it would drop the EXIF thumbnail (EXIF larger than 64 KB)"},
        {split, "its EXIF spans several segments"},
    };
    // Each refusal must give an error naming its reason and leave the file's SHA-256 digest
    // unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString before = sha256(c.path);
        QString error;
        EXPECT_FALSE(MetadataWriter::write(c.path, comment(QString(5000, QLatin1Char('x'))), &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(sha256(c.path), before);
    }
    // Refused writes must not leave temporary files behind either.
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(MetadataKeepingTest, EveryEntryThatIsNotSetStaysAsItWas)
{
    const QString jpeg = camera(QStringLiteral("camera.jpg"));
    exiftoolWrite(jpeg, {QStringLiteral("-EXIF:ImageDescription=A quiet harbour"), QStringLiteral("-EXIF:Artist=Åse"),
                         QStringLiteral("-IPTC:City=Tromsø"), QStringLiteral("-XMP-dc:Subject=boats"),
                         QStringLiteral("-ThumbnailImage<=") + camera(QStringLiteral("thumb.jpg"))});
    const QJsonObject before = allTags(jpeg);
    // Recorded before the write, so afterwards the write may add no structural warning the file
    // did not already have.
    const std::string warnings = validationWarnings(jpeg).toStdString();
    ASSERT_TRUE(before.contains("IFD1:ThumbnailImage"));
    QString error;
    ASSERT_TRUE(MetadataWriter::write(jpeg, comment(QStringLiteral("Written")), &error)) << error.toStdString();
    QJsonObject after = allTags(jpeg);
    // take() removes the comment, so only the entries the write did not set are left to compare
    // against before.
    EXPECT_EQ(after.take("ExifIFD:UserComment").toString(), "Written");
    // Where the blocks now lie and what exiftool makes of the new file's layout.
    for (const char* moved : {"IFD1:ThumbnailOffset", "Composite:ThumbnailImage"}) {
        // The thumbnail's offset and exiftool's composite built from it depend on where the block
        // lands in the new file.
        after.remove(QLatin1String(moved));
    }
    QJsonObject expected = before;
    expected.remove("IFD1:ThumbnailOffset");
    expected.remove("Composite:ThumbnailImage");
    // Compared key by key so a failure names the entry; the key-list check below also catches
    // entries that were added.
    for (const QString& key : expected.keys())
        EXPECT_EQ(after.value(key), expected.value(key)) << key.toStdString();
    EXPECT_EQ(after.keys(), expected.keys());
    EXPECT_EQ(validationWarnings(jpeg).toStdString(), warnings);
}

// A TIFF may hold its IPTC twice: in its IPTC tag (exiftool's group IPTC) and in its Photoshop
// block (IPTC2). ImageMagick puts a JPEG's datasets in the block and only a few in the tag. Any
// write keeps every dataset it does not set, in both places.
TEST_F(MetadataKeepingTest, EveryIptcDatasetOfATiffIsKeptInBothOfItsPlaces)
{
    MetadataChanges contact;
    contact.iptc = {{QStringLiteral("CreatorContactInfo"), {QStringLiteral("Kade 4")}}};
    MetadataChanges contactAndKeywords;
    contactAndKeywords.iptc = {{QStringLiteral("Contact"), {QStringLiteral("new desk")}},
                               {QStringLiteral("Keywords"), {QStringLiteral("sea"), QStringLiteral("sun")}}};
    const struct {
        const char* what;
        MetadataChanges changes;
        QString title;
        QString desk;
        QJsonValue keywords;
    } cases[] = {
        {"title", title(QStringLiteral("New title")), QStringLiteral("New title"), QStringLiteral("old desk"), "boat"},
        {"comment", comment(QStringLiteral("Trip")), QStringLiteral("Harbour"), QStringLiteral("old desk"), "boat"},
        {"creator contact (XMP)", contact, QStringLiteral("Harbour"), QStringLiteral("old desk"), "boat"},
        {"contact and keywords", contactAndKeywords, QStringLiteral("Harbour"), QStringLiteral("new desk"),
         QJsonArray{"sea", "sun"}},
    };
    // Each case rebuilds the TIFF, since the previous case's write changed it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("magick.tif"));
        makeTiffWithIptcInTwoPlaces(path);
        const QJsonObject before = exiftoolReadEveryGroup(path);
        // By-line exists only in the Photoshop block at first. Afterwards the test expects it in
        // both places, so the write carries datasets over into the IPTC tag.
        ASSERT_EQ(before.value("IPTC2:By-line").toString(), "Ann");
        ASSERT_FALSE(before.contains("IPTC:By-line"));
        const QStringList pixels = pageDigests(path);
        QString error;
        ASSERT_TRUE(MetadataWriter::write(path, c.changes, &error)) << error.toStdString();

        const QJsonObject tags = exiftoolReadEveryGroup(path);
        for (const QString group : {QStringLiteral("IPTC:"), QStringLiteral("IPTC2:")}) {
            SCOPED_TRACE(group.toStdString());
            EXPECT_EQ(tags.value(group + "ObjectName").toString(), c.title);
            EXPECT_EQ(tags.value(group + "Keywords"), c.keywords);
            EXPECT_EQ(tags.value(group + "By-line").toString(), "Ann");
            EXPECT_EQ(tags.value(group + "Contact").toString(), c.desk);
            // Both places must still carry record version 4 after the rewrite.
            EXPECT_EQ(tags.value(group + "ApplicationRecordVersion").toInt(), 4);
        }
        // The write must leave every page's pixels unchanged.
        EXPECT_EQ(pageDigests(path), pixels);
    }
}

// When the two places hold one dataset with different values, writing one set into both would
// lose one of them: the write is refused unless it sets that dataset itself.
TEST_F(MetadataKeepingTest, ADatasetTheTwoPlacesOfATiffHoldOtherwiseIsNeverLost)
{
    const QString path = file(QStringLiteral("magick.tif"));
    makeTiffWithIptcInTwoPlaces(path);
    // exiftool writes into the Photoshop block only.
    exiftoolWrite(path, {QStringLiteral("-IPTC:ObjectName=Other")});
    // Now the IPTC tag says Harbour and the Photoshop block says Other, which is the conflicting
    // state this test needs.
    ASSERT_EQ(exiftoolReadEveryGroup(path).value("IPTC:ObjectName").toString(), "Harbour");
    ASSERT_EQ(exiftoolReadEveryGroup(path).value("IPTC2:ObjectName").toString(), "Other");
    const QString before = sha256(path);
    QString error;
    MetadataChanges headline;
    headline.iptc = {{QStringLiteral("Headline"), {QStringLiteral("Storm")}}};
    // A write that sets an unrelated dataset is refused, because copying one set into both places
    // would overwrite one of the two ObjectName values.
    EXPECT_FALSE(MetadataWriter::write(path, headline, &error));
    EXPECT_EQ(error, "its IPTC ObjectName differs between the IPTC tag and the Photoshop block, and one of them "
                     "would be lost");
    // A write that touches no IPTC at all is refused too, and the file's digest shows nothing was
    // changed by either refusal.
    EXPECT_FALSE(MetadataWriter::write(path, comment(QStringLiteral("Trip")), &error));
    EXPECT_EQ(sha256(path), before);

    // Setting ObjectName itself settles the conflict: the same value goes into both places, and
    // the other datasets stay.
    ASSERT_TRUE(MetadataWriter::write(path, title(QStringLiteral("One")), &error)) << error.toStdString();
    const QJsonObject tags = exiftoolReadEveryGroup(path);
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "One");
    EXPECT_EQ(tags.value("IPTC2:ObjectName").toString(), "One");
    EXPECT_EQ(tags.value("IPTC:By-line").toString(), "Ann");
    EXPECT_TRUE(leftovers().isEmpty());
}

// Exiv2 lays a makernote out anew; a camera's makernote, even one with shifted offsets, is kept
// as a whole and is no reason to refuse.
TEST_F(MetadataKeepingTest, ARealCameraPhotoKeepsItsMakernote)
{
    const QString source = cameraPhoto();
    // cameraPhoto() returns an empty path when the packaged photo is not available, and the test
    // is then skipped.
    if (source.isEmpty())
        GTEST_SKIP() << "the camera photo of mate-backgrounds cannot be had here";
    const QString photo = file(QStringLiteral("camera.jpg"));
    ASSERT_TRUE(QFile::copy(source, photo));
    QString error;
    ASSERT_TRUE(MetadataWriter::write(photo, comment(QStringLiteral("Elephants")), &error)) << error.toStdString();
    const QJsonObject tags = exiftoolRead(photo);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Elephants");
    // The model confirms the camera's EXIF survived, and the Sony model ID below shows the
    // makernote was kept and still parses.
    EXPECT_EQ(tags.value("EXIF:Model").toString(), "DSC-RX100M4");
    EXPECT_TRUE(tags.contains("MakerNotes:SonyModelID")) << QJsonDocument(tags).toJson().left(400).toStdString();
}

TEST_F(MetadataKeepingTest, APngKeepsEveryChunkItsWriteDoesNotSetByteForByte)
{
    const QString png = file(QStringLiteral("photo.png"));
    convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), png});
    exiftoolWrite(png, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-XMP-dc:Title=Harbour")});
    // A Latin-1 description, as older writers put it, just before the pixels.
    QByteArray bytes = readAll(png);
    // Steps back to the IDAT chunk's length field, so the new chunk goes in whole, directly before
    // the pixel data.
    const qsizetype idat = bytes.indexOf("IDAT") - 4;
    // 20 bytes: the 11-byte keyword, its NUL separator and 8 bytes of Latin-1 text, which exiftool
    // reads back as Smørbrød.
    bytes.insert(idat, chunk("tEXt", QByteArray("Description\0Sm\xF8rbr\xF8""d", 20)));
    writeAll(png, bytes);
    // Taken from the bytes just written, which are exactly the file's current content.
    const QList<QByteArray> before = pngChunks(bytes);
    const std::string warnings = validationWarnings(png).toStdString();
    const auto typesOf = [](const QList<QByteArray>& chunks) {
        QByteArrayList types;
        for (const QByteArray& c : chunks)
            types << c.mid(4, 4);
        return types;
    };
    ASSERT_TRUE(typesOf(before).contains("eXIf"));

    // A comment changes the EXIF block alone; the title the IPTC block alone.
    const struct {
        MetadataChanges changes;
        const char* changed;
    } cases[] = {{comment(QStringLiteral("Written")), "eXIf"}, {title(QStringLiteral("Title")), nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed ? c.changed : "IPTC");
        const QList<QByteArray> old = pngChunks(readAll(png));
        QString error;
        ASSERT_TRUE(MetadataWriter::write(png, c.changes, &error)) << error.toStdString();
        const QList<QByteArray> now = pngChunks(readAll(png));
        for (const QByteArray& kept : old)
            if (kept.mid(4, 4) != c.changed) {
                EXPECT_TRUE(now.contains(kept)) << kept.mid(4, 4).toStdString();
            }
        // The comment must update the existing eXIf chunk and not add a second one.
        EXPECT_EQ(typesOf(now).count("eXIf"), 1);
        EXPECT_EQ(validationWarnings(png).toStdString(), warnings);
    }
    // After both writes, each change is present and the original EXIF, XMP and Latin-1 text are
    // all intact.
    const QJsonObject tags = exiftoolRead(png);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Written");
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Title");
    EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam");
    EXPECT_EQ(tags.value("PNG:Description").toString(), "Smørbrød");
    EXPECT_EQ(tags.value("XMP:Title").toString(), "Harbour");
}

// On a disk that keeps user attributes.
TEST_F(MetadataKeepingTest, TheWrittenFileKeepsOwnerModeAndLabelAndAHardLinkedPhotoIsRefused)
{
    const korv::test::UserAttributesFolder disk;
    // Without a folder on a file system that accepts user extended attributes, the label check
    // cannot run, and the reason is reported.
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.why().toStdString();
    const QString photo = disk.filePath(QStringLiteral("labelled.jpg"));
    makeCameraJpeg(photo, 320, 240, 1);
    ASSERT_EQ(runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.korvalume.label"),
                                                   QStringLiteral("-v"), QStringLiteral("5"), photo}).exitCode, 0);
    ASSERT_EQ(::chmod(QFile::encodeName(photo).constData(), 0600), 0);
    // Only root can hand the file to another owner. Otherwise the owner stays the effective user,
    // which the stat check below expects.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(photo).constData(), 1000, 1000), 0);
    }
    QString error;
    ASSERT_TRUE(MetadataWriter::write(photo, comment(QStringLiteral("Labelled")), &error)) << error.toStdString();
    EXPECT_EQ(runTool(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"),
                                                   QStringLiteral("user.korvalume.label"), photo}).out, "5");
    const QString stat = QString::fromUtf8(
        runTool(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a %u"), photo}).out).trimmed();
    // %a is the octal mode and %u the owner's user ID; both must match what the file had before
    // the write.
    EXPECT_EQ(stat, root ? QStringLiteral("600 1000") : QStringLiteral("600 %1").arg(::geteuid()));

    const QString second = disk.filePath(QStringLiteral("second name.jpg"));
    // A second name for the same inode. Writing a new copy and renaming it into place would give
    // photo a new inode and leave second on the old one.
    ASSERT_EQ(::link(QFile::encodeName(photo).constData(), QFile::encodeName(second).constData()), 0);
    const QString before = sha256(photo);
    EXPECT_FALSE(MetadataWriter::write(photo, comment(QStringLiteral("Split")), &error));
    EXPECT_EQ(error, "it has other names (hard links); a new copy would split them");
    EXPECT_EQ(sha256(photo), before);
    EXPECT_EQ(sha256(second), before);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &st), 0);
    // The link count of 2 shows that both names still point to the same, unchanged inode.
    EXPECT_EQ(st.st_nlink, 2u);
}

// Holds every read of one file until the test lets it go, and does what another program would
// do at the first read: the writer has then taken the file's identity and reads the old bytes.
class FirstReadHook {
public:
    // FAN_CLASS_CONTENT allows permission events, and FAN_ACCESS_PERM makes every read of the
    // marked file wait for an answer. If init or mark fails, no thread starts and active() reports
    // false.
    FirstReadHook(const QString& path, std::function<void()> meanwhile)
        : m_fanotify(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY))
    {
        if (m_fanotify < 0
            || ::fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, QFile::encodeName(path).constData())
                != 0)
            return;
        // Polls with a 20 ms timeout so the loop notices m_stop soon after the destructor sets it.
        m_thread = std::thread([this, meanwhile] {
            bool first = true;
            while (!m_stop) {
                struct pollfd wait {m_fanotify, POLLIN, 0};
                if (::poll(&wait, 1, 20) <= 0)
                    continue;
                struct fanotify_event_metadata event {};
                // A short read gives no usable event and is skipped.
                if (::read(m_fanotify, &event, sizeof event) < ssize_t(sizeof event))
                    continue;
                // Runs while the writer's first read is held. At that point the writer already has
                // the file open but has not yet received any of its bytes.
                if (first)
                    meanwhile();
                first = false;
                // Each event must be answered, or the held read would block forever. The
                // descriptor that fanotify opened for the event must also be closed.
                const struct fanotify_response allow {event.fd, FAN_ALLOW};
                ::write(m_fanotify, &allow, sizeof allow);
                ::close(event.fd);
            }
        });
    }
    // The thread is joined before the fanotify descriptor is closed, so it never polls a closed
    // descriptor.
    ~FirstReadHook()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fanotify >= 0)
            ::close(m_fanotify);
    }
    bool active() const { return m_thread.joinable(); }

private:
    int m_fanotify;
    // Atomic because the destructor writes it on the test's thread while the hook thread reads it.
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

TEST_F(MetadataKeepingTest, AChangeMadeWhileTheMetadataIsWrittenIsNeverLost)
{
    const QString photo = camera(QStringLiteral("photo.jpg"));
    const QString theirs = file(QStringLiteral("theirs.jpg"));
    // Kept so each case starts from the same bytes and the append case can state its expected
    // result.
    const QByteArray original = readAll(photo);
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        QByteArray left;
    } cases[] = {
        {"append",
         [&] {
             QFile file(photo);
             if (file.open(QIODevice::Append))
                 file.write("appended by another program");
         },
         original + "appended by another program"},
        {"replace",
         [&] {
             writeAll(theirs, "another program's new file");
             ::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(photo).constData());
         },
         "another program's new file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the photo, since the previous case's change left different content at this
        // path.
        writeAll(photo, original);
        QString error;
        bool written = false;
        {
            // The hook lives only for the write; its destructor stops and joins the thread before
            // the results are checked.
            const FirstReadHook hook(photo, c.meanwhile);
            // CI runs as root, which may watch with fanotify.
            if (!hook.active())
                GTEST_SKIP() << "fanotify is not allowed here (it needs CAP_SYS_ADMIN): the race cannot be staged";
            // Runs on the test thread while the hook thread answers the fanotify events for its
            // reads.
            written = MetadataWriter::write(photo, comment(QStringLiteral("Lost?")), &error);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, "changed by another program while it was written");
        // The other program's change must stand exactly as it made it: the appended bytes, or the
        // replacement file under the photo's name.
        EXPECT_EQ(readAll(photo), c.left);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

}  // namespace
