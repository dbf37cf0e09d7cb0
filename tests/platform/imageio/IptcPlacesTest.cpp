// A file may hold its IPTC in several places: a TIFF in its IPTC tag and its Photoshop block, a
// PNG in its IPTC texts and ImageMagick's Photoshop text. A metadata write merges them, writes
// the record into every place, keeps the bytes of what it does not know, and names each place
// it cannot merge or read.
#include "platform/imageio/MetadataWriter.h"
#include "FileBytes.h"
#include "support/Exiv2Program.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

QByteArray be16(quint16 value)
{
    QByteArray bytes;
    return bytes.append(char(value >> 8)).append(char(value & 0xff));
}

QByteArray be32(quint32 value)
{
    return be16(quint16(value >> 16)) + be16(quint16(value & 0xffff));
}

// A PNG chunk of the given type and contents.
QByteArray chunk(const QByteArray& type, const QByteArray& contents)
{
    const QByteArray typed = type + contents;
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                              uInt(typed.size()));
    return be32(quint32(contents.size())) + typed + be32(quint32(crc));
}

// One IIM dataset of record 2 (or another) with its bytes as they stand.
QByteArray dataset(quint8 number, const QByteArray& bytes, quint8 record = 2)
{
    QByteArray header("\x1c");
    header.append(char(record)).append(char(number));
    return header + be16(quint16(bytes.size())) + bytes;
}

// A "Raw profile type iptc" text as ImageMagick writes it, with the given length line.
QByteArray iptcText(const QByteArray& iim, const QByteArray& lengthLine)
{
    return chunk("tEXt",
                 QByteArray("Raw profile type iptc\0", 22) + "\niptc\n" + lengthLine + '\n' + iim.toHex() + '\n');
}

// The PNG with the chunks put right after its IHDR.
void insertAfterHeader(const QString& png, const QByteArray& chunks)
{
    QByteArray bytes = readAll(png);
    ASSERT_TRUE(bytes.mid(12, 4) == "IHDR");
    bytes.insert(8 + 25, chunks);
    writeAll(png, bytes);
}

// The whole chunk whose contents begin with the keyword; empty when there is none.
QByteArray chunkWithKeyword(const QByteArray& png, const QByteArray& keyword)
{
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(quint32(uchar(png[at])) << 24 | uchar(png[at + 1]) << 16
                                           | uchar(png[at + 2]) << 8 | uchar(png[at + 3]));
        if (png.mid(at + 8, keyword.size() + 1) == keyword + '\0')
            return png.mid(at, length + 12);
        at += length + 12;
    }
    return {};
}

MetadataChanges comment(const QString& text)
{
    MetadataChanges changes;
    changes.userComment = text;
    return changes;
}

MetadataChanges iptc(const char* name, const QStringList& values)
{
    MetadataChanges changes;
    changes.iptc = {{QLatin1String(name), values}};
    return changes;
}

class IptcPlacesTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString png(const QString& name)
    {
        convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), file(name)});
        return file(name);
    }

private:
    QTemporaryDir m_dir;
};

// ImageMagick puts ObjectName and the first keyword alone into a TIFF's IPTC tag: a cut copy of
// the record in its Photoshop block. The whole record counts, and every write puts it into both;
// only two places that differ otherwise are refused.
TEST_F(IptcPlacesTest, ACutCopyInATiffsIptcTagGivesWayToTheWholeRecordAndOnlyATrueConflictIsRefused)
{
    MetadataChanges contact;
    contact.iptc = {{QStringLiteral("CreatorContactInfo"), {QStringLiteral("Kade 4")}}};
    const MetadataChanges title = iptc("ObjectName", {QStringLiteral("Harbour at dawn")});
    const struct {
        const char* what;
        MetadataChanges changes;
        QString title;
        QJsonValue keywords;
        QStringList blockEdits;
        QString city;
    } cases[] = {
        {"title", title, QStringLiteral("Harbour at dawn"), QJsonArray{"boat", "sea"}, {}, QStringLiteral("Oslo")},
        {"comment",
         comment(QStringLiteral("Trip")),
         QStringLiteral("Harbour"),
         QJsonArray{"boat", "sea"},
         {},
         QStringLiteral("Oslo")},
        {"creator contact (XMP)",
         contact,
         QStringLiteral("Harbour"),
         QJsonArray{"boat", "sea"},
         {},
         QStringLiteral("Oslo")},
        {"keywords",
         iptc("Keywords", {QStringLiteral("sun")}),
         QStringLiteral("Harbour"),
         "sun",
         {},
         QStringLiteral("Oslo")},
        // exiftool completes the tag's cut keyword dataset as an empty keyword.
        {"title after exiftool set the city",
         title,
         QStringLiteral("Harbour at dawn"),
         QJsonArray{"boat", "sea"},
         {QStringLiteral("-IPTC:City=Bergen")},
         QStringLiteral("Bergen")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("im.tif"));
        makeImageMagickCopyWithTwoKeywords(path);
        if (!c.blockEdits.isEmpty())
            exiftoolWrite(path, c.blockEdits);
        const QJsonObject before = exiftoolReadEveryGroup(path);
        ASSERT_NE(before.value("IPTC:Keywords"), before.value("IPTC2:Keywords"));
        ASSERT_FALSE(before.contains("IPTC:City"));
        const QStringList pixels = pageDigests(path);
        QString error;
        ASSERT_TRUE(MetadataWriter::write(path, c.changes, &error)) << error.toStdString();

        const QJsonObject tags = exiftoolReadEveryGroup(path);
        for (const QString& group : {QStringLiteral("IPTC:"), QStringLiteral("IPTC2:")}) {
            SCOPED_TRACE(group.toStdString());
            EXPECT_EQ(tags.value(group + "ObjectName").toString(), c.title);
            EXPECT_EQ(tags.value(group + "Keywords"), c.keywords);
            EXPECT_EQ(tags.value(group + "By-line").toString(), "Ann");
            EXPECT_EQ(tags.value(group + "City").toString(), c.city);
            EXPECT_EQ(tags.value(group + "Contact").toString(), "old desk");
            EXPECT_EQ(tags.value(group + "Caption-Abstract").toString(), "Boats in the harbour at dawn");
        }
        EXPECT_EQ(pageDigests(path), pixels);
    }

    // A place that is no cut copy of the other (a value in another order, one the other lacks, a
    // dataset only it holds) is a true conflict: refused, naming it, with the file untouched.
    const struct {
        const char* what;
        QStringList blockEdits;
        const char* dataset;
    } conflicts[] = {
        {"keywords in another order",
         {QStringLiteral("-IPTC:Keywords=sea"), QStringLiteral("-IPTC:Keywords=boat")},
         "Keywords"},
        {"first keyword gone from the block", {QStringLiteral("-IPTC:Keywords-=boat")}, "Keywords"},
        {"title gone from the block", {QStringLiteral("-IPTC:ObjectName=")}, "Keywords"},
        {"another title", {QStringLiteral("-IPTC:ObjectName=Other")}, "ObjectName"},
    };
    for (const auto& c : conflicts) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("im.tif"));
        makeImageMagickCopyWithTwoKeywords(path);
        // exiftool writes into the Photoshop block only, and completes the tag's cut keyword
        // dataset as an empty keyword.
        exiftoolWrite(path, c.blockEdits);
        const QString before = sha256(path);
        QString error;
        EXPECT_FALSE(MetadataWriter::write(path, iptc("Headline", {QStringLiteral("Storm")}), &error));
        EXPECT_EQ(error, QStringLiteral("its IPTC %1 differs between the IPTC tag and the Photoshop block, and one of "
                                        "them would be lost")
                             .arg(QLatin1String(c.dataset)));
        EXPECT_EQ(sha256(path), before);
    }
}

// What a program built on Exiv2 does to the IPTC text of ImageMagick's PNG, leaving the copy in
// its Photoshop text as it was; and the dataset the two places then differ in.
struct OtherProgramsEdit {
    const char* what;
    QList<std::pair<QString, QStringList>> edits;
    const char* dataset;
};

const OtherProgramsEdit kOtherProgramsEdits[] = {
    {"keywords, caption and title",
     {{QStringLiteral("Iptc.Application2.Keywords"), {QStringLiteral("boat")}},
      {QStringLiteral("Iptc.Application2.Caption"), {QStringLiteral("Boats")}},
      {QStringLiteral("Iptc.Application2.ObjectName"), {QStringLiteral("Harb")}}},
     "Caption"},
    {"a title cut short with datasets after it",
     {{QStringLiteral("Iptc.Application2.ObjectName"), {QStringLiteral("Harb")}}},
     "ObjectName"},
    {"a keyword removed", {{QStringLiteral("Iptc.Application2.Keywords"), {QStringLiteral("boat")}}}, "Keywords"},
    {"the city removed", {{QStringLiteral("Iptc.Application2.City"), {}}}, "City"},
};

// A program built on Exiv2 rewrites the IPTC place Exiv2 reads and leaves ImageMagick's other
// copy as it was. The two places then differ by more than a cut: a write of the IPTC would put
// one record into both places and undo those edits or the copy. It is refused naming a dataset
// that differs, and the file stays as it was; only a place that is the other cut short (ending
// early, perhaps inside a dataset) gives way to the whole record.
TEST_F(IptcPlacesTest, ARecordAnotherProgramEditedInOnePlaceIsNoCutCopyAndTheWriteIsRefusedNamingTheDataset)
{
    const QString png = file(QStringLiteral("im.png"));
    for (const auto& c : kOtherProgramsEdits) {
        SCOPED_TRACE(c.what);
        makeImageMagickCopyWithTwoKeywords(png);
        setIptcAsExiv2Program(png, c.edits);
        const QString before = sha256(png);
        QString error;
        EXPECT_FALSE(MetadataWriter::write(png, iptc("Byline", {QStringLiteral("Ann Vos")}), &error));
        EXPECT_EQ(error.toStdString(), QStringLiteral("its IPTC %1 differs between the PNG's IPTC text and the PNG's "
                                                      "Photoshop text, and one of them would be lost")
                                           .arg(QLatin1String(c.dataset))
                                           .toStdString());
        EXPECT_EQ(sha256(png), before);
    }

    // Two whole records, or a record and its copy cut short, in a PNG's two IPTC texts.
    const QByteArray whole = dataset(5, "Harbour") + dataset(25, "boat") + dataset(25, "sea") + dataset(90, "Oslo");
    const struct {
        const char* what;
        QByteArray first;
        QByteArray second;
        const char* refused;
    } records[] = {
        {"a title that begins the other's, datasets after it",
         whole, dataset(5, "Harb") + dataset(25, "boat") + dataset(25, "sea") + dataset(90, "Oslo"), "ObjectName"},
        {"a keyword fewer, datasets after it", whole, dataset(5, "Harbour") + dataset(25, "boat") + dataset(90, "Oslo"),
         "Keywords"},
        {"the keywords in another order", whole,
         dataset(5, "Harbour") + dataset(25, "sea") + dataset(25, "boat") + dataset(90, "Oslo"), "Keywords"},
        {"cut after a dataset", whole, dataset(5, "Harbour") + dataset(25, "boat") + dataset(25, "sea"), nullptr},
        {"cut inside a dataset and completed", whole, dataset(5, "Harbour") + dataset(25, "boat") + dataset(25, "se"),
         nullptr},
        {"the cut copy first", dataset(5, "Harbour") + dataset(25, "bo"), whole, nullptr},
    };
    for (const auto& c : records) {
        SCOPED_TRACE(c.what);
        const QString path = this->png(QStringLiteral("two.png"));
        insertAfterHeader(path, iptcText(c.first, QByteArray::number(c.first.size()).rightJustified(8, ' '))
                                    + iptcText(c.second, QByteArray::number(c.second.size()).rightJustified(8, ' ')));
        const QString before = sha256(path);
        QString error;
        const bool written = MetadataWriter::write(path, iptc("Headline", {QStringLiteral("Storm")}), &error);
        if (c.refused) {
            EXPECT_FALSE(written);
            EXPECT_EQ(error.toStdString(), QStringLiteral("its IPTC %1 differs between the PNG's IPTC text and the PNG's "
                                                          "IPTC text 2, and one of them would be lost")
                                               .arg(QLatin1String(c.refused))
                                               .toStdString());
            EXPECT_EQ(sha256(path), before);
            continue;
        }
        ASSERT_TRUE(written) << error.toStdString();
        const QJsonObject tags = exiftoolReadEveryGroup(path);
        EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Storm");
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
        EXPECT_EQ(tags.value("IPTC:Keywords"), (QJsonArray{"boat", "sea"}));
        EXPECT_EQ(tags.value("IPTC:City").toString(), "Oslo");
    }
}

// A write that sets no IPTC dataset (a comment, an IPTC entry kept in XMP) into such a PNG
// changes neither place: both stay byte for byte as the other program left them, and the write
// goes on.
TEST_F(IptcPlacesTest, AWriteThatSetsNoDatasetLeavesBothPlacesAnotherProgramEditedAsTheyAre)
{
    const QString png = file(QStringLiteral("im.png"));
    MetadataChanges terms;
    terms.iptc = {{QStringLiteral("RightsUsageTerms"), {QStringLiteral("Ask first")}}};
    const struct {
        const char* what;
        MetadataChanges change;
        const char* tag;
        const char* value;
    } writes[] = {{"a comment", comment(QStringLiteral("Trip")), "ExifIFD:UserComment", "Trip"},
                  {"usage terms", terms, "XMP-xmpRights:UsageTerms", "Ask first"}};
    for (const auto& c : kOtherProgramsEdits) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(c.what) + ", " + w.what);
            makeImageMagickCopyWithTwoKeywords(png);
            setIptcAsExiv2Program(png, c.edits);
            const QByteArray bytes = readAll(png);
            const QByteArray iptcText = chunkWithKeyword(bytes, "Raw profile type iptc");
            const QByteArray photoshopText = chunkWithKeyword(bytes, "Raw profile type 8bim");
            ASSERT_FALSE(iptcText.isEmpty());
            ASSERT_FALSE(photoshopText.isEmpty());
            QJsonObject before = exiftoolReadEveryGroup(png);
            QString error;
            ASSERT_TRUE(MetadataWriter::write(png, w.change, &error)) << error.toStdString();
            EXPECT_EQ(chunkWithKeyword(readAll(png), "Raw profile type iptc"), iptcText);
            EXPECT_EQ(chunkWithKeyword(readAll(png), "Raw profile type 8bim"), photoshopText);
            QJsonObject after = exiftoolReadEveryGroup(png);
            EXPECT_EQ(after.value(QLatin1String(w.tag)).toString(), QLatin1String(w.value));
            // Both places, as exiftool reads them, hold what they held.
            for (const QString& key : before.keys())
                if (key.startsWith(QLatin1String("IPTC")))
                    EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
            for (const QString& key : after.keys())
                if (key.startsWith(QLatin1String("IPTC")))
                    EXPECT_TRUE(before.contains(key)) << key.toStdString();
            EXPECT_EQ(runTool(QStringLiteral("pngcheck"), {png}).exitCode, 0);
        }
    }
}

// ImageMagick keeps a second copy of a PNG's IPTC in the Photoshop block of its text "Raw
// profile type 8bim", which exiftool reads first. A write reaches it, and every other dataset
// and resource of the block stays, also where the Photoshop text is the PNG's only IPTC.
TEST_F(IptcPlacesTest, AnImageMagickPngsPhotoshopTextTakesTheWrittenDatasetsAndKeepsTheRest)
{
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "Photoshop text alone" : "both texts");
        const QString path = file(QStringLiteral("im.png"));
        makeImageMagickCopyWithTwoKeywords(path);
        if (alone) {
            QByteArray bytes = readAll(path);
            const QByteArray text = chunkWithKeyword(bytes, "Raw profile type iptc");
            ASSERT_FALSE(text.isEmpty());
            writeAll(path, bytes.replace(text, QByteArray()));
        }
        const QByteArray photoshopText = chunkWithKeyword(readAll(path), "Raw profile type 8bim");
        ASSERT_FALSE(photoshopText.isEmpty());
        QString error;
        ASSERT_TRUE(MetadataWriter::write(path, comment(QStringLiteral("Trip")), &error)) << error.toStdString();
        EXPECT_EQ(chunkWithKeyword(readAll(path), "Raw profile type 8bim"), photoshopText);

        MetadataChanges changes;
        changes.iptc = {{QStringLiteral("ObjectName"), {QStringLiteral("Harbour at dawn")}},
                        {QStringLiteral("Keywords"), {QStringLiteral("sea"), QStringLiteral("sun")}}};
        ASSERT_TRUE(MetadataWriter::write(path, changes, &error)) << error.toStdString();
        const ToolResult title = runTool(QStringLiteral("exiftool"),
                                         {QStringLiteral("-s3"), QStringLiteral("-IPTC:ObjectName"), path});
        EXPECT_EQ(title.out.trimmed(), "Harbour at dawn");
        const QJsonObject tags = exiftoolReadEveryGroup(path);
        for (const QString& group : {QStringLiteral("IPTC:"), QStringLiteral("IPTC2:")}) {
            SCOPED_TRACE(group.toStdString());
            EXPECT_EQ(tags.value(group + "ObjectName").toString(), "Harbour at dawn");
            EXPECT_EQ(tags.value(group + "Keywords"), (QJsonArray{"sea", "sun"}));
            EXPECT_EQ(tags.value(group + "By-line").toString(), "Ann");
            EXPECT_EQ(tags.value(group + "Caption-Abstract").toString(), "Boats in the harbour at dawn");
        }
        EXPECT_EQ(tags.value("Photoshop:CopyrightFlag").toInt(), 1);
        EXPECT_EQ(tags.value("ExifIFD:UserComment").toString(), "Trip");
        EXPECT_EQ(runTool(QStringLiteral("pngcheck"), {path}).exitCode, 0);
    }
}

// A dataset IIM does not define (2:240, say) is bytes of its own: carried over as they stand
// when the record is marked UTF-8, while the Latin-1 texts beside it become UTF-8.
TEST_F(IptcPlacesTest, ADatasetIimDoesNotDefineKeepsItsBytesWhenTheRecordBecomesUtf8)
{
    const QByteArray unknown("\xE9\x00\xFF\x80\xC3 binary", 12);
    const QByteArray iim = dataset(0, QByteArray("\x00\x04", 2)) + dataset(5, "Caf\xE9") + dataset(240, unknown);
    QByteArray photoshop = "Photoshop 3.0" + QByteArray(1, '\0') + "8BIM" + be16(0x0404) + be16(0)
                           + be32(quint32(iim.size())) + iim;
    if (iim.size() % 2)
        photoshop.append('\0');
    const QString path = file(QStringLiteral("photo.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), path});
    QByteArray bytes = readAll(path);
    bytes.insert(2, "\xFF\xED" + be16(quint16(photoshop.size() + 2)) + photoshop);
    writeAll(path, bytes);

    QString error;
    ASSERT_TRUE(MetadataWriter::write(path, iptc("Headline", {QStringLiteral("Storm")}), &error))
        << error.toStdString();
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), QStringLiteral("Café"));
    EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Storm");
    const QByteArray written = readAll(path);
    EXPECT_TRUE(written.contains(dataset(240, unknown))) << written.toHex().toStdString();
}

// ImageMagick's IPTC text states its length; a text whose length line is wrong cannot be read.
// A write of the IPTC would replace it and is refused, naming it; any other write keeps it byte
// for byte where Exiv2 reads the rest of the file, and is refused naming it where Exiv2 refuses
// the whole file.
TEST_F(IptcPlacesTest, APngIptcTextWithAWrongLengthLineIsNamedAndNeverReplaced)
{
    const QByteArray iim = dataset(5, "Harbour") + dataset(90, "Oslo");
    const QString replaced = QStringLiteral("the PNG's IPTC text cannot be read (its length line is wrong), and a "
                                            "write of the IPTC would replace it");
    const QString unread = QStringLiteral("the PNG's IPTC text cannot be read (its length line is wrong)");
    const struct {
        const char* what;
        QByteArray lengthLine;
        QString titleRefusal;
        QString commentRefusal;
    } cases[] = {
        {"no number", "      x9", replaced, QString()},
        {"nothing", "", replaced, QString()},
        {"longer than its text", "    9999", unread, unread},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = png(QStringLiteral("damaged.png"));
        const QByteArray text = iptcText(iim, c.lengthLine);
        insertAfterHeader(path, text);
        const QString before = sha256(path);
        QString error;
        EXPECT_FALSE(MetadataWriter::write(path, iptc("ObjectName", {QStringLiteral("New")}), &error));
        EXPECT_EQ(error, c.titleRefusal);
        EXPECT_EQ(sha256(path), before);

        const bool written = MetadataWriter::write(path, comment(QStringLiteral("Trip")), &error);
        EXPECT_EQ(written, c.commentRefusal.isEmpty()) << error.toStdString();
        if (!written) {
            EXPECT_EQ(error, c.commentRefusal);
        }
        EXPECT_EQ(chunkWithKeyword(readAll(path), "Raw profile type iptc"), text);
        EXPECT_EQ(exiftoolRead(path).value("EXIF:UserComment").toString(), written ? "Trip" : "");
    }
}

// A PNG may hold several IPTC texts, and a write leaves one: a cut copy in the second merges into
// the first, other values are refused naming both texts apart.
TEST_F(IptcPlacesTest, APngsSecondIptcTextMergesWhenItIsACutCopyAndIsNamedApartWhenItDiffers)
{
    const QByteArray whole = dataset(5, "Harbour") + dataset(25, "boat") + dataset(25, "sea") + dataset(90, "Oslo");
    const struct {
        const char* what;
        QByteArray second;
        const char* refusal;
    } cases[] = {
        {"a cut copy", dataset(5, "Harbour") + dataset(25, "boat"), nullptr},
        {"another title", dataset(5, "Other"),
         "its IPTC ObjectName differs between the PNG's IPTC text and the PNG's IPTC text 2, and one of them would "
         "be lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = png(QStringLiteral("two.png"));
        insertAfterHeader(path, iptcText(whole, QByteArray::number(whole.size()).rightJustified(8, ' '))
                                    + iptcText(c.second, QByteArray::number(c.second.size()).rightJustified(8, ' ')));
        const QString before = sha256(path);
        QString error;
        const bool written = MetadataWriter::write(path, iptc("Headline", {QStringLiteral("Storm")}), &error);
        if (c.refusal) {
            EXPECT_FALSE(written);
            EXPECT_EQ(error, QLatin1String(c.refusal));
            EXPECT_EQ(sha256(path), before);
            continue;
        }
        ASSERT_TRUE(written) << error.toStdString();
        const QJsonObject tags = exiftoolReadEveryGroup(path);
        EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Storm");
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
        EXPECT_EQ(tags.value("IPTC:Keywords"), (QJsonArray{"boat", "sea"}));
        EXPECT_EQ(tags.value("IPTC:City").toString(), "Oslo");
        EXPECT_FALSE(tags.contains("IPTC2:ObjectName"));
    }
}

}  // namespace
