// The watermark and pattern image library from the Image tab's buttons: imports into the
// support folder's libraries and the watermark image chooser, with panels answered from a script.
#include "app/AppTestSupport.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/UserDefaults.h"
#include "services/ImageLibrary.h"
#include "services/SupportFolders.h"
#include "support/Fixtures.h"
#include "support/Permissions.h"
#include "watermark/QVWatermark.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using korv::platform::Notification;
using korv::platform::NotificationCenter;
using korv::platform::UserDefaults;
using korv::services::SupportFolders;
using korv::test::sha256;

namespace {

// Each test runs in a private home; the panel answers come from a script instead of a person.
class WatermarkLibrary : public korv::test::PrivateHome {
protected:
    void SetUp() override
    {
        PrivateHome::SetUp();
        // The support keys are cleared before and after each test, so a support folder set up by
        // one test is never found by the next.
        forgetSettings();
        lookUp.addItems({QStringLiteral("Default folder"), QStringLiteral("Watermarks"), QStringLiteral("Patterns")});
        // The watermark controller reaches the look-up, the path field and the thumbnail through
        // pointers, so the fixture's own widgets stand in for the window's.
        wm.pubImageLookUp = &lookUp;
        wm.tfWaterMarkImageFilePath = &path;
        wm.iwWaterMarkImage = &thumbnail;
        // posts counts each btnChooseWatermarkImageEntred post, the redraw request that choosing
        // an image sends.
        NotificationCenter::instance().addObserver(QStringLiteral("btnChooseWatermarkImageEntred"), &m_observer,
                                                   [this](const Notification&) { ++posts; });
    }
    void TearDown() override
    {
        // The observer is removed first, so no post during tear-down reaches a fixture that is
        // going away.
        NotificationCenter::instance().removeObserver(&m_observer);
        forgetSettings();
        PrivateHome::TearDown();
    }
    static void forgetSettings()
    {
        for (const QString& key : {SupportFolders::kRootKey, SupportFolders::kPatternsKey, SupportFolders::kWatermarksKey,
                                   SupportFolders::kCActionsKey})
            UserDefaults::standard().removeObjectForKey(key);
    }

    QString supportRoot() const { return home() + QStringLiteral("/Support"); }
    QString library(const char* name) const
    {
        // Both libraries live in the TessvikApp_SupportFiles folder under the chosen root.
        return supportRoot() + QStringLiteral("/TessvikApp_SupportFiles/") + QLatin1String(name);
    }
    // The support folder as the set-up makes it, its file panel cancelled.
    void setUpSupportFolder()
    {
        // The root must exist before it is offered. The first answer picks the root, and the
        // cancel answers the file panel that follows, so the set-up copies no image.
        ASSERT_TRUE(QDir().mkpath(supportRoot()));
        panels->answer({supportRoot()});
        panels->answerCancel();
        wm.hImportWatermarkImages(nullptr);
        ASSERT_TRUE(QFileInfo(library("Watermarks")).isDir());
    }
    // A small picture of one colour.
    QString picture(const QString& relative, const QString& colour, int width = 40, int height = 30) const
    {
        const QString file = home() + QStringLiteral("/pictures/") + relative;
        QDir().mkpath(QFileInfo(file).path());
        // Writes a solid picture of the given size and colour, so each file has content that its
        // hash can tell apart.
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                             QStringLiteral("xc:") + colour, file});
        return file;
    }
    static QStringList entries(const QString& folder)
    {
        // Hidden and system entries are listed too, so a leftover temporary file would show up;
        // sorting by name keeps comparisons independent of the file system's order.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Answers are queued and used in order, one for each open panel the code shows.
    korv::test::ScriptedPanels panels;
    QVWatermark wm;
    QComboBox lookUp;
    QLineEdit path;
    QLabel thumbnail;
    int posts = 0;

private:
    QObject m_observer;
};

TEST_F(WatermarkLibrary, ImportsReplaceSameNamedFilesAndTheLaterOfTwoPicksWins)
{
    setUpSupportFolder();
    const QString logo = picture(QStringLiteral("a/logo.png"), QStringLiteral("white"));
    const QString newer = picture(QStringLiteral("b/logo.png"), QStringLiteral("black"));
    const QString mark = picture(QStringLiteral("a/mark.jpg"), QStringLiteral("red"));

    // Both picks are copied in one import, keeping their names.
    panels->answer({logo, mark});
    wm.hImportWatermarkImages(nullptr);
    EXPECT_EQ(entries(library("Watermarks")), (QStringList{"logo.png", "mark.jpg"}));
    EXPECT_EQ(sha256(library("Watermarks") + QStringLiteral("/logo.png")), sha256(logo));
    // The last request is the file panel; the options show what it offered: several files at once,
    // no folders, three extensions.
    const korv::platform::OpenPanelOptions asked = panels->openRequests().constLast();
    EXPECT_EQ(asked.message, QStringLiteral("*** Choose your watermark image please ***"));
    EXPECT_EQ(asked.allowedTypes, (QStringList{"png", "jpg", "jpeg"}));
    EXPECT_TRUE(asked.allowsMultipleSelection);
    EXPECT_FALSE(asked.canChooseDirectories);

    // Two files of one name: the second is the one kept; the library's own file stays whole.
    panels->answer({logo, newer, library("Watermarks") + QStringLiteral("/mark.jpg")});
    wm.hImportWatermarkImages(nullptr);
    EXPECT_EQ(entries(library("Watermarks")), (QStringList{"logo.png", "mark.jpg"}));
    EXPECT_EQ(sha256(library("Watermarks") + QStringLiteral("/logo.png")), sha256(newer));
    EXPECT_EQ(sha256(library("Watermarks") + QStringLiteral("/mark.jpg")), sha256(mark));

    // Patterns go to their own library; a cancelled panel copies nothing. Imports post nothing.
    const QStringList patterns = entries(library("Patterns"));
    panels->answer({mark});
    wm.hImportPatternImages(nullptr);
    EXPECT_EQ(panels->openRequests().constLast().message, QStringLiteral("*** Choose your pattern image please ***"));
    EXPECT_TRUE(QFileInfo::exists(library("Patterns") + QStringLiteral("/mark.jpg")));
    const QStringList filled = entries(library("Patterns"));
    EXPECT_EQ(filled.size(), patterns.size() + 1);
    panels->answerCancel();
    wm.hImportPatternImages(nullptr);
    EXPECT_EQ(entries(library("Patterns")), filled);
    // Imports never post the redraw that choosing a watermark image sends.
    EXPECT_EQ(posts, 0);
}

TEST_F(WatermarkLibrary, WithoutItsLibraryTheImportSetsUpTheSupportFolderFirst)
{
    setUpSupportFolder();
    const QString tile = picture(QStringLiteral("tile.png"), QStringLiteral("green"));
    // The library deleted: the set-up asks for a root and the file lands where it stored.
    ASSERT_TRUE(QDir(supportRoot()).removeRecursively());
    const QString other = home() + QStringLiteral("/Other");
    ASSERT_TRUE(QDir().mkpath(other));
    // Two answers are queued: the new root for the set-up, then the file for the import that
    // follows.
    panels->answer({other});
    panels->answer({tile});
    wm.hImportWatermarkImages(nullptr);
    const QList<korv::platform::OpenPanelOptions> asked = panels->openRequests();
    // The second to last request is the set-up's root prompt; the last is the file panel.
    EXPECT_EQ(asked.at(asked.size() - 2).message, QStringLiteral("*** FIRST: Choose a root support folder please: ***"));
    EXPECT_EQ(sha256(other + QStringLiteral("/TessvikApp_SupportFiles/Watermarks/tile.png")), sha256(tile));
    // The deleted root is not made again; the set-up stored the new root.
    EXPECT_FALSE(QFileInfo::exists(supportRoot()));

    // A cancelled set-up offers no file panel.
    ASSERT_TRUE(QDir(other).removeRecursively());
    const int before = int(panels->openRequests().size());
    panels->answerCancel();
    wm.hImportPatternImages(nullptr);
    // Cancelling the root prompt leaves one new request and no unused answer, so no file panel
    // followed.
    EXPECT_EQ(panels->openRequests().size(), before + 1);
    EXPECT_EQ(panels->pendingAnswers(), 0);
}

TEST_F(WatermarkLibrary, AFailedCopyIsLoggedLeavesNothingBehindAndTheNextFileIsCopied)
{
    setUpSupportFolder();
    const QString watermarks = library("Watermarks");
    const QString first = picture(QStringLiteral("first.png"), QStringLiteral("blue"));
    const QString second = picture(QStringLiteral("second.png"), QStringLiteral("yellow"));
    const QString third = picture(QStringLiteral("third.png"), QStringLiteral("gray"));
    // A folder and a link lie at two of the names.
    ASSERT_TRUE(QDir().mkpath(watermarks + QStringLiteral("/first.png")));
    const QString elsewhere = picture(QStringLiteral("elsewhere.png"), QStringLiteral("orange"));
    ASSERT_TRUE(QFile::link(elsewhere, watermarks + QStringLiteral("/second.png")));
    // The link's target is hashed now, to prove later that the failed copy did not write through
    // the link.
    const QString kept = sha256(elsewhere);
    {
        korv::test::LogCapture log;
        panels->answer({first, second, third});
        wm.hImportWatermarkImages(nullptr);
        // One log line for each failed file, in the order they were picked.
        ASSERT_EQ(log.lines().size(), 2) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.lines().at(0).contains(first)) << log.lines().at(0).toStdString();
        EXPECT_TRUE(log.lines().at(1).contains(second)) << log.lines().at(1).toStdString();
    }
    EXPECT_TRUE(QFileInfo(watermarks + QStringLiteral("/first.png")).isDir());
    EXPECT_TRUE(QFileInfo(watermarks + QStringLiteral("/second.png")).isSymLink());
    EXPECT_EQ(sha256(elsewhere), kept);
    EXPECT_EQ(sha256(watermarks + QStringLiteral("/third.png")), sha256(third));
    // Only the three names remain, so neither failure left a temporary file behind.
    EXPECT_EQ(entries(watermarks), (QStringList{"first.png", "second.png", "third.png"}));

    // A library that refuses new files: one line naming the file and why, no temporary file.
    korv::test::PermissionChecks checks;
    // The test stops here unless permission checks are in force, since the mode change below
    // proves nothing otherwise.
    ASSERT_TRUE(checks.active());
    // Mode 0555 leaves the library readable but not writable, so creating any file in it fails
    // with EACCES.
    ASSERT_EQ(::chmod(QFile::encodeName(watermarks).constData(), 0555), 0);
    {
        korv::test::LogCapture log;
        panels->answer({picture(QStringLiteral("fourth.png"), QStringLiteral("pink"))});
        wm.hImportWatermarkImages(nullptr);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().at(0).contains(QStringLiteral("fourth.png")));
        // The line carries the system's own text for EACCES, the reason the copy failed.
        EXPECT_TRUE(log.lines().at(0).contains(QString::fromLocal8Bit(std::strerror(EACCES))))
            << log.lines().at(0).toStdString();
    }
    ::chmod(QFile::encodeName(watermarks).constData(), 0755);
    EXPECT_EQ(entries(watermarks), (QStringList{"first.png", "second.png", "third.png"}));
}

TEST_F(WatermarkLibrary, TheChooserStartsWhereTheLookUpSays)
{
    // Without the keys every index starts in the panel's own folder.
    for (int index : {0, 1, 2, -1}) {
        lookUp.setCurrentIndex(index);
        panels->answerCancel();
        wm.hChooseWatermarkImage(nullptr);
        EXPECT_EQ(panels->openRequests().constLast().directory, QString()) << index;
    }
    setUpSupportFolder();
    const struct {
        int index;
        QString start;
    } cases[] = {{0, QString()}, {1, library("Watermarks")}, {2, library("Patterns")}, {-1, library("Patterns")}};
    for (const auto& c : cases) {
        lookUp.setCurrentIndex(c.index);
        panels->answerCancel();
        wm.hChooseWatermarkImage(nullptr);
        const korv::platform::OpenPanelOptions asked = panels->openRequests().constLast();
        EXPECT_EQ(asked.directory, c.start) << c.index;
        EXPECT_FALSE(asked.allowsMultipleSelection);
        EXPECT_FALSE(asked.canChooseDirectories);
        EXPECT_EQ(asked.message, QString());
        // The kinds of picture a run reads, and nothing the run would refuse as no image.
        EXPECT_EQ(asked.allowedTypes, (QStringList{"png", "tiff", "tif", "bmp", "gif", "jpg", "jpeg", "jpe", "jp2",
                                                   "j2k", "jpf", "heic", "heif", "webp"}));
    }
    // A cancelled chooser sends no redraw and leaves the path field empty.
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(path.text(), QString());
}

TEST_F(WatermarkLibrary, AChosenImageFillsThePathInWhiteAndTheThumbnailAndAsksForOneRedraw)
{
    const QString logo = picture(QStringLiteral("logo.png"), QStringLiteral("orange"), 48, 32);
    panels->answer({logo});
    wm.hChooseWatermarkImage(nullptr);
    // One redraw is posted for each image chosen.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(path.text(), logo);
    EXPECT_EQ(path.palette().color(QPalette::Text), QColor(Qt::white));
    // The thumbnail holds the decoded picture at its own size, 48 by 32.
    EXPECT_EQ(korv::imageOf(&thumbnail).size(), QSize(48, 32));

    // Cancelling keeps both and redraws nothing.
    panels->answerCancel();
    wm.hChooseWatermarkImage(nullptr);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(path.text(), logo);
    EXPECT_FALSE(korv::imageOf(&thumbnail).isNull());

    // A file that does not decode keeps its path and shows no picture.
    const QString broken = home() + QStringLiteral("/broken.png");
    // The file holds text, not image data, so it cannot decode.
    write(broken, "not a picture");
    panels->answer({broken});
    wm.hChooseWatermarkImage(nullptr);
    // A file that does not decode still posts a redraw and fills the path; only the thumbnail is
    // left empty.
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(path.text(), broken);
    EXPECT_TRUE(korv::imageOf(&thumbnail).isNull());
}

}  // namespace
