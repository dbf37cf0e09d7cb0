// A metadata write into a TIFF answers "written" only where no page was lost, counting the pages as
// a reader of the file's structure counts them, also past a page libtiff cannot take; it refuses a
// file whose strips lie past its end before Exiv2 reads it, and holds no more than a few times a
// large layered file's size.
#include "platform/imageio/MetadataWriter.h"
#include "FileBytes.h"
#include "support/AddressSpaceCap.h"
#include "support/CraftedFiles.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// The directories of the page chain exiftool finds (IFD0, IFD1, ...).
int exiftoolPages(const QString& path)
{
    static const QRegularExpression page(QStringLiteral("^IFD\\d+:ImageWidth$"));
    int pages = 0;
    for (const QString& key : exiftoolReadEveryGroup(path).keys())
        pages += page.match(key).hasMatch() ? 1 : 0;
    return pages;
}

MetadataChanges title()
{
    MetadataChanges changes;
    changes.iptc = {{QStringLiteral("ObjectName"), {QStringLiteral("Elephants")}}};
    return changes;
}

class DamagedTiffWriteTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // 300 pages of 16 × 16 pixels whose 4th directory has its PlanarConfiguration entry's type
    // changed from SHORT to 5891 (a flipped bit): libtiff reads three pages.
    QString damagedPages()
    {
        const QString path = file(QStringLiteral("pages.tif"));
        QStringList arguments{QStringLiteral("-size"), QStringLiteral("16x16")};
        for (int page = 0; page < 300; ++page)
            arguments << QStringLiteral("xc:rgb(%1,%2,90)").arg(page % 256).arg(page / 256 * 100);
        convert(arguments << QStringLiteral("-compress") << QStringLiteral("none") << path);
        QByteArray tiff = readAll(path);
        EXPECT_TRUE(tiff.startsWith("II*"));
        const auto number = [&](qsizetype at, int width) {
            quint32 value = 0;
            for (int i = width - 1; i >= 0; --i)
                value = (value << 8) | uchar(tiff[at + i]);
            return value;
        };
        qsizetype directory = number(4, 4);
        for (int page = 0; page < 3; ++page)
            directory = number(directory + 2 + 12 * qsizetype(number(directory, 2)), 4);
        bool patched = false;
        for (quint32 i = 0; i < number(directory, 2); ++i) {
            const qsizetype entry = directory + 2 + 12 * qsizetype(i);
            if (number(entry, 2) == 284 && number(entry + 2, 2) == 3) {
                tiff.replace(entry + 2, 2, le16(5891));
                patched = true;
            }
        }
        EXPECT_TRUE(patched);
        writeAll(path, tiff);
        return path;
    }

    // A photo on its side with a title, keywords and an XMP title, and Photoshop's layers (tag
    // 37724) of 70 MB.
    QString layered()
    {
        const QString path = file(QStringLiteral("layered.tif"));
        const QString layers = file(QStringLiteral("layers.bin"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), path});
        writeAll(layers, incompressibleBytes(70 * 1024 * 1024));
        exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-IPTC:ObjectName=Harbour"),
                             QStringLiteral("-IPTC:Keywords=boat"), QStringLiteral("-XMP-dc:Title=Quay"),
                             QStringLiteral("-ImageSourceData<=") + layers});
        QFile::remove(layers);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

// Exiv2 keeps four pages; libtiff finds three before and after, exiftool 300 before.
TEST_F(DamagedTiffWriteTest, APageLibtiffCannotTakeDoesNotHideThePagesAWriteWouldLose)
{
    const QString path = damagedPages();
    ASSERT_EQ(exiftoolPages(path), 300);
    const QString before = sha256(path);
    QString error;
    EXPECT_FALSE(MetadataWriter::write(path, title(), &error));
    EXPECT_EQ(error, QStringLiteral("the picture would change (296 of its 300 pages are missing)"));
    EXPECT_EQ(sha256(path), before);
    EXPECT_EQ(exiftoolPages(path), 300);
}

// Strips of 3 GB each in a file of 48 KB: refused with the damage named, before any reader holds a
// strip by its stated size, in a process of its own whose address space is capped at 64 MB more
// than it holds.
TEST_F(DamagedTiffWriteTest, StripsPastTheFilesEndAreRefusedBeforeTheyAreRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = file(QStringLiteral("strips.tif"));
    writeAll(path, stripsPastItsEndTiff(3000000000u));
    const QString before = sha256(path);
    const auto writeCapped = [&] {
        capAddressSpace(qint64(64) << 20);
        QString error;
        const bool written = MetadataWriter::write(path, title(), &error);
        std::_Exit(!written && error == QStringLiteral("it is damaged (the strips of page 1 lie outside the file)") ? 0 : 3);
    };
    EXPECT_EXIT(writeCapped(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(sha256(path), before);
}

// Written in a process forked for it whose address space is capped at three times the file's size
// more than it holds: the title reads back, and the pixels, the layers and the other metadata are
// as they were.
TEST_F(DamagedTiffWriteTest, ALargeLayeredFileIsWrittenWithinAFewTimesItsSize)
{
    // Forked where it stands, so that it writes the file made here.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString path = layered();
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 70 * 1024 * 1024);
    const QStringList pixels = pageDigests(path);
    const auto layers = [&] {
        const ToolResult out =
            runTool(QStringLiteral("exiftool"), {QStringLiteral("-b"), QStringLiteral("-ImageSourceData"), path});
        return QCryptographicHash::hash(out.out, QCryptographicHash::Sha256);
    };
    const QByteArray layersBefore = layers();
    const auto writeCapped = [&] {
        capAddressSpace(3 * size);
        std::_Exit(MetadataWriter::write(path, title()) ? 0 : 3);
    };
    EXPECT_EXIT(writeCapped(), ::testing::ExitedWithCode(0), "");
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Elephants");
    EXPECT_EQ(tags.value("IPTC:Keywords").toString(), "boat");
    EXPECT_EQ(tags.value("XMP:Title").toString(), "Quay");
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 6);
    EXPECT_EQ(pageDigests(path), pixels);
    EXPECT_EQ(layers(), layersBefore);
}

}  // namespace
