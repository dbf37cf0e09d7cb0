/*
 * Tests how QVColorConversions gathers ICC profiles and converts pictures into the one chosen,
 * with real combo boxes wired in as its panel. SetUp points XDG_DATA_DIRS and XDG_DATA_HOME into a
 * temporary root, and TearDown restores both. As a result, hGetColorProfiles finds only the
 * profiles a test writes under system/color/icc and user/icc, plus the entries the engine adds
 * itself. A test writes profiles and calls hGetColorProfiles to rebuild mySortedColorSpaces and
 * the profile box. It then picks an entry with select and runs convert or
 * convertColorSpaceToPreview. Finally it checks the result string, the files in out, their pixels
 * and their embedded profile, using external tools.
 */
#include "engine/QVColorConversions.h"
#include "support/Fixtures.h"

#include "support/QtPrinters.h"
#include "support/TestProfiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korv::platform::IccProfile;
using namespace korv::test;

namespace {

// Creates the parent folders first, so a profile can go into a system or user folder that does not
// exist yet. An ASSERT here only returns from this helper, and the calling test keeps running.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Identity of the ICC profile embedded in a file, as exiftool extracts it.
QByteArray embeddedProfile(const QString& path)
{
    return IccProfile::profileIdentity(
        runTool(QStringLiteral("exiftool"), {QStringLiteral("-b"), QStringLiteral("-ICC_Profile"), path}).out);
}

// Returns the item texts in box order, so a test can compare the whole visible list, including any
// items left over from before a rebuild.
QStringList titles(const QComboBox& box)
{
    QStringList result;
    for (int i = 0; i < box.count(); ++i)
        result << box.itemText(i);
    return result;
}

// The profile list of a panel, over colour folders of the test's own.
class ProfilesTest : public ::testing::Test {
protected:
    // The engine reads its profile and intent choices through these two pointers, and
    // hGetColorProfiles puts its titles into the profile box. The intent box holds four names, so
    // setCurrentText in select can match each of them.
    void SetUp() override
    {
        profiles.setEditable(true);
        intents.addItems({"perceptual", "relative", "absolute", "saturation"});
        engine.pubInstalledICCProfiles = &profiles;
        engine.pubCPCRenderIntent = &intents;
        // Saved so that TearDown can put back what the process had before this test.
        savedDirs = qgetenv("XDG_DATA_DIRS");
        savedHome = qgetenv("XDG_DATA_HOME");
        // From here on, the profile search sees only the temporary root: system/color/icc under
        // XDG_DATA_DIRS and icc under XDG_DATA_HOME, matching systemFolder and userFolder.
        qputenv("XDG_DATA_DIRS", (root.path() + "/system").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root.path() + "/user").toLocal8Bit());
        // Every conversion writes into out, and written lists it, so the folder must exist before
        // any test body runs.
        ASSERT_TRUE(QDir().mkpath(out()));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_DIRS", savedDirs);
        qputenv("XDG_DATA_HOME", savedHome);
    }

    QString systemFolder() const { return root.path() + "/system/color/icc/"; }
    QString userFolder() const { return root.path() + "/user/icc/"; }
    QString out() const { return root.path() + "/out"; }
    // Hidden files are counted too, so a dot file left by a conversion would still show up.
    QStringList written() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Installs colord's swapped profile and selects it with the intent.
    bool selectSwapped(const char* intent)
    {
        // An empty path means the profile is not present on this machine, and returning false lets
        // each caller skip.
        const QString swapped = swappedRedAndGreenPath();
        if (swapped.isEmpty())
            return false;
        QDir().mkpath(systemFolder());
        // Copied into the system folder before the rebuild, so the fresh list holds the profile
        // that select then finds by value.
        QFile::copy(swapped, systemFolder() + "swapped.icc");
        engine.hGetColorProfiles();
        return select(IccProfile::fromFile(swapped), intent);
    }
    bool select(const IccProfile& profile, const char* intent)
    {
        // Found by comparing IccProfile values rather than names, because several entries can
        // share a name. A profile that is not found gives -1, which clears the box's selection and
        // makes the call return false.
        const int index = engine.mySortedColorSpaces.indexOf(profile);
        profiles.setCurrentIndex(index);
        intents.setCurrentText(QString::fromLatin1(intent));
        return index >= 0;
    }
    QString convert(const QString& source, const QString& type, const QString& name = QStringLiteral("IMG_1"))
    {
        // Output goes to out/name with no extension. The extension follows type, so public.png
        // gives IMG_1.png even though jpg is passed as the extension. type is passed both as the
        // first type argument and as the last.
        return engine.convertColorSpace(source, out() + "/" + name, type, QStringLiteral("8"), QStringLiteral("jpg"),
                                        QStringLiteral("jpg"), QStringLiteral("public.jpeg"), type);
    }

    // Removed together with everything in it when the fixture is destroyed.
    QTemporaryDir root;
    QByteArray savedDirs;
    QByteArray savedHome;
    QComboBox profiles;
    QComboBox intents;
    QVColorConversions engine;
};

TEST_F(ProfilesTest, ListHoldsEveryProfileOnceSortedByNameIgnoringCase)
{
    // The same bytes go into both folders, so one identical profile is reached by two paths.
    const QByteArray press = naiveCmykProfile("press");
    writeFile(systemFolder() + "press.icc", press);
    writeFile(userFolder() + "press-copy.icc", press);
    writeFile(systemFolder() + "Zebra.icc", renamedSrgbProfile("Zebra"));
    writeFile(systemFolder() + "apple.icc", renamedSrgbProfile("apple"));
    writeFile(systemFolder() + "Press-rgb.icc", renamedSrgbProfile("Press"));
    writeFile(userFolder() + "screen-a.icc", renamedSrgbProfile("Screen"));
    // Two profiles share the name Screen but differ in colour model, so both stay in the sorted
    // list.
    writeFile(userFolder() + "screen-b.icc", naiveCmykProfile("Screen"));

    // Stale items that the rebuild must replace.
    profiles.addItems({"left over", "from before"});
    engine.hGetColorProfiles();
    // Eight entries come from nine profiles: the copy of press collapses into one, while both
    // Screens stay. The test writes no generic gray or sRGB profile, so those two entries come
    // from the engine itself.
    const QStringList expected{"apple", "Generic Gray Gamma 2.2 Profile", "press", "Press", "Screen", "Screen",
                               "sRGB IEC61966-2.1", "Zebra"};
    QStringList sortedNames;
    for (const IccProfile& p : engine.mySortedColorSpaces)
        sortedNames << p.name();
    // Compared in lower case, so the order between press and Press, which are equal ignoring case,
    // is not pinned down.
    EXPECT_EQ(sortedNames.join('|').toLower(), expected.join('|').toLower());
    EXPECT_EQ(titles(profiles), sortedNames);
    // A rebuild always leaves the first entry selected.
    EXPECT_EQ(profiles.currentIndex(), 0);
    // Gathered model by model, the copy of the press profile included.
    EXPECT_EQ(engine.myColorSpaces.size(), 9);
    // The CMYK press profile comes first and the gray profile last, so CMYK is gathered before
    // gray.
    EXPECT_EQ(engine.myColorSpaces.first().name(), QStringLiteral("press"));
    EXPECT_EQ(engine.myColorSpaces.last().name(), QStringLiteral("Generic Gray Gamma 2.2 Profile"));

    // Choosing the function again rebuilds the list.
    profiles.setCurrentIndex(3);
    engine.hGetColorProfiles();
    EXPECT_EQ(titles(profiles), sortedNames);
    // The selection returns to 0 even though entry 3 was picked before the rebuild.
    EXPECT_EQ(profiles.currentIndex(), 0);
}

TEST_F(ProfilesTest, RedIntoTheSwappedProfileIsWrittenGreenWithThatProfile)
{
    // Skips rather than fails when the profile file is absent.
    if (!selectSwapped("relative"))
        GTEST_SKIP() << "colord's SwappedRedAndGreen.icc is not installed (Debian colord-data)";
    // Qualified because the fixture's own convert member hides the free helper inside a test body.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("16x8"), QStringLiteral("xc:rgb(255,0,0)"),
                         root.path() + "/red.png"});
    EXPECT_EQ(convert(root.path() + "/red.png", QStringLiteral("public.png")), QStringLiteral("OK"));
    EXPECT_EQ(written(), QStringList{QStringLiteral("IMG_1.png")});
    // The profile swaps red and green, so pure red converted into it is stored as opaque pure
    // green.
    EXPECT_EQ(pixelAt(out() + "/IMG_1.png", 3, 3), QStringLiteral("0,255,0,255"));
    // The written file carries the chosen profile, compared by identity with the installed file.
    EXPECT_EQ(embeddedProfile(out() + "/IMG_1.png"), IccProfile::fromFile(swappedRedAndGreenPath()).identity());
}

TEST_F(ProfilesTest, JpegKeepsTheSourcesMetadataUpright)
{
    if (!selectSwapped("perceptual"))
        GTEST_SKIP() << "colord's SwappedRedAndGreen.icc is not installed (Debian colord-data)";
    // Orientation 6 means the stored pixels need a quarter turn to stand upright.
    makeCameraJpeg(root.path() + "/camera.jpg", 400, 300, 6);
    EXPECT_EQ(convert(root.path() + "/camera.jpg", QStringLiteral("public.jpeg")), QStringLiteral("OK"));
    const QString file = out() + "/IMG_1.jpg";
    // 400x300 turned upright is 300x400, with the turn applied to the pixels. %Q reports the JPEG
    // quality, which must be 80.
    EXPECT_EQ(identify(file, QStringLiteral("%wx%h %Q")), QStringLiteral("300x400 80"));
    const QJsonObject tags = exiftoolRead(file);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    // Orientation is reset to 1 because the pixels are already upright; otherwise a viewer would
    // turn them a second time.
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(embeddedProfile(file), IccProfile::fromFile(swappedRedAndGreenPath()).identity());
}

TEST_F(ProfilesTest, PreviewConvertsAndWritesNothing)
{
    if (!selectSwapped("relative"))
        GTEST_SKIP() << "colord's SwappedRedAndGreen.icc is not installed (Debian colord-data)";
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("4x4"), QStringLiteral("xc:rgb(255,0,0)"),
                         root.path() + "/red.png"});
    // The preview only converts in memory; the check below confirms that out stays empty.
    const auto image = engine.convertColorSpaceToPreview(root.path() + "/red.png");
    ASSERT_FALSE(image.isNull());
    // packARGB takes alpha first, so this is opaque green, the swapped form of the red source.
    EXPECT_EQ(image.pixel(1, 1), korv::platform::packARGB(255, 0, 255, 0));
    EXPECT_TRUE(written().isEmpty());
    // An unreadable source gives a null image rather than an error.
    EXPECT_TRUE(engine.convertColorSpaceToPreview(root.path() + "/missing.png").isNull());
}

TEST_F(ProfilesTest, NoProfileSelectedOrNoneListed)
{
    makeCameraJpeg(root.path() + "/camera.jpg", 40, 30);
    engine.hGetColorProfiles();
    // -1 clears the selection after the rebuild, so no profile is chosen.
    profiles.setCurrentIndex(-1);
    EXPECT_EQ(convert(root.path() + "/camera.jpg", QStringLiteral("public.jpeg")), QStringLiteral("Failed"));
    EXPECT_TRUE(engine.convertColorSpaceToPreview(root.path() + "/camera.jpg").isNull());

    // A plain object has no list and no panel.
    QVColorConversions plain;
    // With no panel pointers set, the conversion reports Failed, and the last check shows it wrote
    // nothing to out.
    EXPECT_EQ(plain.convertColorSpace(root.path() + "/camera.jpg", out() + "/x", "public.jpeg", "", "jpg", "jpg",
                                      "public.jpeg", "public.jpeg"),
              QStringLiteral("Failed"));
    EXPECT_TRUE(plain.convertColorSpaceToPreview(root.path() + "/camera.jpg").isNull());
    // Even without a panel, a rebuild fills the sorted list.
    plain.hGetColorProfiles();
    EXPECT_FALSE(plain.mySortedColorSpaces.isEmpty());
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(ProfilesTest, ColourSpacesGoOnlyIntoTypesThatHoldThem)
{
    // Made once: a profile's header carries the time it was made.
    const QByteArray pressData = naiveCmykProfile("Press");
    writeFile(userFolder() + "press.icc", pressData);
    makeCameraJpeg(root.path() + "/camera.jpg", 60, 40);
    engine.hGetColorProfiles();
    const QString source = root.path() + "/camera.jpg";
    struct Case {
        IccProfile profile;
        const char* type;
        const char* name;
        const char* result;
        const char* file;
        const char* colorspace;
    };
    // Built from the same bytes that were written to disk, so it matches the listed profile by
    // identity.
    const IccProfile press = IccProfile::fromData(pressData);
    // Each row gives the profile, target type, output name, expected result, expected file (null
    // for none) and the colour space identify must report (null to skip that check). The CMYK
    // profile works only for JPEG and TIFF, fails for PNG, GIF and BMP, and reports PDF as not
    // supported. The gray profile works for PNG and GIF but fails for an unknown type.
    const Case cases[] = {
        {press, "public.jpeg", "a", "OK", "a.jpg", "CMYK"},
        {press, "public.tiff", "b", "OK", "b.tiff", "CMYK"},
        {press, "public.png", "c", "Failed", nullptr, nullptr},
        {press, "com.compuserve.gif", "d", "Failed", nullptr, nullptr},
        {press, "com.microsoft.bmp", "e", "Failed", nullptr, nullptr},
        {press, "com.adobe.pdf", "f", "Not Supported", nullptr, nullptr},
        {IccProfile::genericGray(), "public.png", "g", "OK", "g.png", "Gray"},
        {IccProfile::genericGray(), "com.compuserve.gif", "h", "OK", "h.gif", nullptr},
        {IccProfile::genericGray(), "public.bogus", "i", "Failed", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Stops the test if the profile is missing from the list, since every later row would
        // otherwise run with the wrong selection.
        ASSERT_TRUE(select(c.profile, "relative")) << c.name;
        LogCapture log;
        EXPECT_EQ(convert(source, QString::fromLatin1(c.type), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.result))
            << c.type;
        // Matched by name stem, so a file written with any extension is caught.
        const QStringList files = QDir(out()).entryList({QString::fromLatin1(c.name) + ".*"}, QDir::Files);
        // A row with no expected file must leave nothing behind under its name.
        if (!c.file) {
            EXPECT_TRUE(files.isEmpty()) << c.type;
            continue;
        }
        EXPECT_EQ(files, QStringList{QString::fromLatin1(c.file)});
        // The gray GIF row skips this check, and its pixel is checked after the loop instead.
        if (c.colorspace) {
            EXPECT_EQ(identify(out() + "/" + c.file, QStringLiteral("%[colorspace]")),
                      QString::fromLatin1(c.colorspace));
        }
    }
    // pixelAt gives comma-separated channels, and the gray GIF's red, green and blue must be
    // equal.
    const QStringList grey = pixelAt(out() + "/h.gif", 5, 5).split(',');
    EXPECT_EQ(grey.value(0), grey.value(1));
    EXPECT_EQ(grey.value(1), grey.value(2));
}

}  // namespace
