/*
 * Tests parsing of ICC profiles, their names, colour models, channel counts and identities, and
 * the catalogue that lists the installed profiles. Profiles come from support fixtures or are
 * built with LittleCMS. Catalogue tests redirect the XDG data variables to temporary folders and
 * restore them afterwards.
 */
#include "platform/color/IccProfile.h"
#include "platform/color/ProfileCatalogue.h"

#include "support/QtPrinters.h"
#include "support/TestProfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <lcms2.h>

using korv::platform::ColorModel;
using korv::platform::IccProfile;
using korv::platform::ProfileCatalogue;
using namespace korv::test;

namespace {

// Creates the parent folders first. The ASSERT only returns from this helper, so the calling test
// carries on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Built-in profiles have no file path and a 16-byte identity, and the two differ.
TEST(IccProfileTest, BuiltInProfiles)
{
    struct Case {
        IccProfile profile;
        const char* name;
        ColorModel model;
        int channels;
    };
    for (const Case& c : {Case{IccProfile::sRGB(), "sRGB IEC61966-2.1", ColorModel::RGB, 3},
                          Case{IccProfile::genericGray(), "Generic Gray Gamma 2.2 Profile", ColorModel::Gray, 1}}) {
        ASSERT_FALSE(c.profile.isNull()) << c.name;
        EXPECT_EQ(c.profile.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.profile.model(), c.model) << c.name;
        EXPECT_EQ(c.profile.channelCount(), c.channels) << c.name;
        EXPECT_TRUE(c.profile.path().isEmpty()) << c.name;
        EXPECT_EQ(c.profile.identity().size(), 16) << c.name;
    }
    EXPECT_FALSE(IccProfile::sRGB() == IccProfile::genericGray());
}

TEST(IccProfileTest, ModelsAndNamesOfProfiles)
{
    struct Case {
        QByteArray data;
        const char* name;
        ColorModel model;
        int channels;
    };
    for (const Case& c : {Case{naiveCmykProfile("Press"), "Press", ColorModel::CMYK, 4},
                          Case{labProfile("Lab space"), "Lab space", ColorModel::Lab, 3},
                          Case{renamedSrgbProfile("Screen"), "Screen", ColorModel::RGB, 3}}) {
        // fromData keeps the given path and the exact bytes.
        const IccProfile profile = IccProfile::fromData(c.data, QStringLiteral("/x/file.icc"));
        ASSERT_FALSE(profile.isNull()) << c.name;
        EXPECT_EQ(profile.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(profile.model(), c.model) << c.name;
        EXPECT_EQ(profile.channelCount(), c.channels) << c.name;
        EXPECT_EQ(profile.path(), QStringLiteral("/x/file.icc"));
        EXPECT_EQ(profile.data(), c.data);
    }
}

// Refused inputs are: empty data, text, a profile truncated to 200 bytes, zeros, a named-colour
// profile and an abstract Lab profile. The first save call passes a null buffer to learn the size,
// and the second call fills it.
TEST(IccProfileTest, ProfilesThatDescribeNoColourSpaceAreRefused)
{
    cmsHPROFILE abstract = cmsCreateLab4Profile(nullptr);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(abstract, nullptr, &size);
    QByteArray abstractData(qsizetype(size), '\0');
    cmsSaveProfileToMem(abstract, abstractData.data(), &size);
    cmsCloseProfile(abstract);

    const QByteArray srgb = renamedSrgbProfile("whole");
    for (const QByteArray& data : {QByteArray(), QByteArray("not a profile at all"), srgb.left(200),
                                   QByteArray(400, '\0'), namedColorProfile(), abstractData})
        EXPECT_TRUE(IccProfile::fromData(data).isNull()) << data.size() << " bytes";
    EXPECT_TRUE(IccProfile::fromFile(QStringLiteral("/nonexistent/profile.icc")).isNull());
}

// Header bytes 84 to 99 hold the profile ID. The fixture leaves them zero, so the identity must
// equal the MD5 that LittleCMS computes.
TEST(IccProfileTest, IdentityIsTheProfileIdNotTheName)
{
    const QByteArray data = renamedSrgbProfile("Screen");
    ASSERT_EQ(data.mid(84, 16), QByteArray(16, '\0')) << "the fixture should have no profile ID";

    // LittleCMS's own ID of the same bytes.
    cmsHPROFILE opened = cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size()));
    ASSERT_TRUE(cmsMD5computeID(opened));
    QByteArray lcmsId(16, '\0');
    cmsGetHeaderProfileID(opened, reinterpret_cast<cmsUInt8Number*>(lcmsId.data()));
    cmsCloseProfile(opened);
    EXPECT_EQ(IccProfile::profileIdentity(data), lcmsId);

    // The rendering intent and flags of the header are not part of it.
    QByteArray otherIntent = data;
    // These bytes lie in the rendering intent field (64–67) and the flags field (44–47), and
    // changing them must not change equality.
    otherIntent[67] = 2;
    otherIntent[47] = 1;
    const IccProfile a = IccProfile::fromData(data, QStringLiteral("/a/screen.icc"));
    EXPECT_TRUE(a == IccProfile::fromData(otherIntent, QStringLiteral("/b/copy.icc")));
    // The same name on other colours is another profile; other names on the same colours too.
    EXPECT_FALSE(a == IccProfile::fromData(renamedSrgbProfile("Screen "), QString()));
    const IccProfile sameName = IccProfile::fromData(naiveCmykProfile("Screen"));
    EXPECT_EQ(sameName.name(), a.name());
    EXPECT_FALSE(a == sameName);

    // An ID in the header is taken as it stands.
    QByteArray withId = data;
    // A non-zero ID is returned verbatim rather than recomputed.
    withId.replace(84, 16, QByteArray("0123456789abcdef"));
    EXPECT_EQ(IccProfile::profileIdentity(withId), QByteArray("0123456789abcdef"));
}

// The expected order is: each XDG_DATA_DIRS entry plus /color/icc, then /var/lib/colord/icc, then
// XDG_DATA_HOME plus /icc, then ~/.color/icc. With XDG_DATA_DIRS unset, the first two are the
// /usr/local and /usr defaults.
TEST(ProfileCatalogueTest, FoldersOfTheSystemAndTheUser)
{
    QTemporaryDir root;
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", (root.path() + "/one:" + root.path() + "/two").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root.path() + "/home").toLocal8Bit());
    EXPECT_EQ(ProfileCatalogue::folders(),
              QStringList({root.path() + "/one/color/icc", root.path() + "/two/color/icc",
                           QStringLiteral("/var/lib/colord/icc"), root.path() + "/home/icc",
                           QDir::homePath() + "/.color/icc"}));
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(ProfileCatalogue::folders().mid(0, 2),
              QStringList({QStringLiteral("/usr/local/share/color/icc"), QStringLiteral("/usr/share/color/icc")}));
    qputenv("XDG_DATA_DIRS", savedDirs);
    qputenv("XDG_DATA_HOME", savedHome);
}

// The files are a profile in a subfolder, an upper-case .ICM file, a broken file, a named-colour
// profile and a .txt file. Only the two real colour-space profiles with .icc or .ICM names may be
// listed, followed by the user copy and then the built-ins with empty paths.
TEST(ProfileCatalogueTest, InstalledProfilesInFolderOrderThenTheBuiltInOnes)
{
    QTemporaryDir root;
    const QString system = root.path() + "/system";
    const QString user = root.path() + "/user";
    const QByteArray press = naiveCmykProfile("Press");
    writeFile(system + "/color/icc/vendor/press.icc", press);
    writeFile(system + "/color/icc/b-screen.ICM", renamedSrgbProfile("Screen"));
    writeFile(system + "/color/icc/broken.icc", "not a profile");
    writeFile(system + "/color/icc/named.icc", namedColorProfile());
    writeFile(system + "/color/icc/readme.txt", renamedSrgbProfile("Not a profile file name"));
    writeFile(user + "/icc/press copy.icc", press);

    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", system.toLocal8Bit());
    qputenv("XDG_DATA_HOME", user.toLocal8Bit());
    // The environment is restored right after scanning, before any assertion that could return
    // early.
    const auto profiles = ProfileCatalogue::installedProfiles();
    qputenv("XDG_DATA_DIRS", savedDirs);
    qputenv("XDG_DATA_HOME", savedHome);

    QStringList names;
    QStringList paths;
    for (const IccProfile& p : profiles) {
        names << p.name();
        paths << p.path();
    }
    EXPECT_EQ(names, QStringList({"Screen", "Press", "Press", "sRGB IEC61966-2.1", "Generic Gray Gamma 2.2 Profile"}));
    EXPECT_EQ(paths, QStringList({system + "/color/icc/b-screen.ICM", system + "/color/icc/vendor/press.icc",
                                  user + "/icc/press copy.icc", QString(), QString()}));
    ASSERT_EQ(profiles.size(), 5u);
    // The two press files are distinct entries yet compare equal by identity.
    EXPECT_TRUE(profiles[1] == profiles[2]);
}

}  // namespace
