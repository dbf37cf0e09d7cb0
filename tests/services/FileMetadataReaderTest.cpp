/*
 * Tests check that FileMetadataReader offers a fixed list of 44 distinct attribute names, and that
 * attribute(path, name) returns typed QVariants for names carrying the "kMDItem" prefix on a JPEG,
 * a text file and a folder. An invalid QVariant is expected for unprefixed or unknown names,
 * missing paths and attributes the file lacks. Inputs are built with the shared fixture helpers
 * and exiftool, then read one attribute per call.
 */
#include "FileTestHelpers.h"

#include "services/FileMetadataAttributes.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileMetadataReader, TheOfferedNames)
{
    const QStringList& names = FileMetadataAttributes::attributeNames();
    EXPECT_EQ(names.size(), 44);
    EXPECT_EQ(names.first(), "AcquisitionMake");
    EXPECT_EQ(names.last(), "WhiteBalance");
    // removeDuplicates returns how many entries it dropped, so 0 proves no name appears twice in
    // the copy.
    QStringList unique = names;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(FileMetadataReader, ReadsAPhoto)
{
    QTemporaryDir dir;
    const QString photo = dir.path() + "/photo.jpg";
    korv::test::makeCameraJpeg(photo, 64, 48, 6);
    // Make, model and creation date are not written here, so their expected values come from the
    // camera fixture; the "#" suffix makes exiftool take 65 as the raw flash value, which the test
    // expects to read back as both FlashOnOff and RedEyeOnOff true.
    korv::test::exiftoolWrite(photo, {"-EXIF:Software=KorvEdit 2", "-EXIF:ImageDescription=At the harbour",
                                      "-EXIF:ExposureTime=0.004", "-EXIF:Flash#=65", "-EXIF:ISO=400"});
    const FileMetadataReader reader;
    // Prepends "kMDItem" so the tables below can use bare names; the unprefixed reads further down
    // show the prefix is required.
    const auto read = [&](const char* name) { return reader.attribute(photo, QString("kMDItem") + name); };

    const std::pair<const char*, QVariant> texts[] = {
        {"AcquisitionMake", "KorvCam"},   {"AcquisitionModel", "K1"},
        {"ContentType", "public.jpeg"},   {"Creator", "KorvEdit 2"},
        {"Description", "At the harbour"}, {"DisplayName", "photo.jpg"},
        {"FSName", "photo.jpg"},          {"ColorSpace", "RGB"},
    };
    // The type is checked as well as the value, so a non-string variant that happened to compare
    // equal would still fail.
    for (const auto& [name, value] : texts) {
        EXPECT_EQ(read(name).typeId(), QMetaType::QString) << name;
        EXPECT_EQ(read(name), value) << name;
    }
    EXPECT_EQ(read("PixelWidth").toLongLong(), 64);
    EXPECT_EQ(read("PixelHeight").toLongLong(), 48);
    EXPECT_EQ(read("PixelCount").toLongLong(), 64 * 48);
    EXPECT_EQ(read("Orientation").toLongLong(), 1);
    // A tolerance is used because the exposure comes back as a double.
    EXPECT_NEAR(read("ExposureTimeSeconds").toDouble(), 0.004, 1e-7);
    EXPECT_EQ(read("ISOSpeed").toLongLong(), 400);
    EXPECT_EQ(read("FlashOnOff"), QVariant(true));
    EXPECT_EQ(read("RedEyeOnOff"), QVariant(true));
    // Size and change date are compared with QFileInfo rather than constants, so they follow
    // whatever the writes above produced.
    EXPECT_EQ(read("FSSize").toLongLong(), QFileInfo(photo).size());
    EXPECT_EQ(read("ContentCreationDate").toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(read("FSContentChangeDate").toDateTime(), QFileInfo(photo).lastModified());
    EXPECT_FALSE(read("Kind").toString().isEmpty());
    // An attribute the photo does not carry, a name without the prefix, an unknown name and a
    // missing file all give an invalid QVariant rather than an empty value.
    EXPECT_FALSE(read("WhiteBalance").isValid());
    EXPECT_FALSE(read("FSCreatorCode").isValid());
    EXPECT_FALSE(reader.attribute(photo, "AcquisitionMake").isValid());
    EXPECT_FALSE(reader.attribute(photo, "kMDItemNoSuchName").isValid());
    EXPECT_FALSE(reader.attribute(dir.path() + "/missing.jpg", "kMDItemFSName").isValid());
}

TEST(FileMetadataReader, ReadsOtherFilesAndFolders)
{
    QTemporaryDir dir;
    const QString notes = dir.path() + "/notes.txt";
    ASSERT_TRUE(korv::test::writeFile(notes, "hello"));
    // writeFile creates missing parent folders, so this makes "sub" holding exactly one entry,
    // which is what FSNodeCount counts below.
    ASSERT_TRUE(korv::test::writeFile(dir.path() + "/sub/a", "a"));
    const FileMetadataReader reader;
    EXPECT_EQ(reader.attribute(notes, "kMDItemContentType"), QVariant("public.plain-text"));
    EXPECT_EQ(reader.attribute(notes, "kMDItemFSSize").toLongLong(), 5);
    EXPECT_FALSE(reader.attribute(notes, "kMDItemAcquisitionMake").isValid());
    EXPECT_FALSE(reader.attribute(notes, "kMDItemPixelWidth").isValid());
    EXPECT_EQ(reader.attribute(dir.path() + "/sub", "kMDItemContentType"), QVariant("public.folder"));
    EXPECT_EQ(reader.attribute(dir.path() + "/sub", "kMDItemFSNodeCount").toLongLong(), 1);
    // For a path that does not exist even a boolean attribute yields the invalid QVariant, not
    // false.
    EXPECT_EQ(reader.attribute(dir.path() + "/.hidden-missing", "kMDItemFSInvisible"), QVariant());
}
