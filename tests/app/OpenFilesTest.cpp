// Files named on the command line, and by a second start while the program runs, come into the
// photo list.
#include "AppTestSupport.h"

#include "app/Application.h"
#include "platform/ui/Controls.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

class OpenFiles : public korv::test::PrivateHome {
protected:
    void SetUp() override
    {
        PrivateHome::SetUp();
        landscape = home() + QStringLiteral("/a.jpg");
        portrait = home() + QStringLiteral("/b.png");
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("xc:#3366cc"), landscape});
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("300x400"), QStringLiteral("xc:#cc6633"), portrait});
    }
    QString landscape;
    QString portrait;
};

TEST_F(OpenFiles, CommandLineFilesAreListedOnceTheLoopRuns)
{
    korv::Application program({landscape, portrait});
    ASSERT_TRUE(program.start());
    const PhotoListModel& list = program.nib()->photoList;
    EXPECT_EQ(list.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(list.count(), 2);

    const cCollectionViewItem a = list.itemAt(0);
    EXPECT_EQ(a.myPhotoName, QStringLiteral("a.jpg"));
    EXPECT_EQ(a.myPhotoDescription, landscape);
    EXPECT_EQ(a.myPhotoURL, QUrl::fromLocalFile(landscape));
    EXPECT_EQ(a.myPhotoOrientation, QStringLiteral("L"));
    EXPECT_TRUE(a.myPhotoPxSize.startsWith(QLatin1String("400x300px | "))) << a.myPhotoPxSize.toStdString();
    EXPECT_EQ(a.myPhoto.size(), QSize(94, 70));
    EXPECT_EQ(a.myPhotoSelect, 1);
    EXPECT_EQ(a.myRenameSelect, 0);
    const cCollectionViewItem b = list.itemAt(1);
    EXPECT_EQ(b.myPhotoName, QStringLiteral("b.png"));
    EXPECT_EQ(b.myPhotoOrientation, QStringLiteral("P"));
    EXPECT_EQ(b.myPhoto.size(), QSize(70, 94));
    EXPECT_EQ(program.nib()->collectionViewController.tfImageCount->text(), QStringLiteral("2"));
}

TEST_F(OpenFiles, ASecondStartHandsItsFilesToTheRunningProgram)
{
    korv::Application first({landscape});
    ASSERT_TRUE(first.start());
    QCoreApplication::processEvents();
    ASSERT_EQ(first.nib()->photoList.count(), 1);

    korv::Application second({portrait, landscape});
    EXPECT_FALSE(second.start());
    EXPECT_EQ(second.nib(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.nib()->photoList.count() == 3; }, 5000));
    EXPECT_EQ(first.nib()->photoList.itemAt(1).myPhotoDescription, portrait);
    EXPECT_EQ(first.nib()->photoList.itemAt(2).myPhotoDescription, landscape);

    // A start without files only brings the running program forward.
    korv::Application third({});
    EXPECT_FALSE(third.start());
    QTest::qWait(100);
    EXPECT_EQ(first.nib()->photoList.count(), 3);
}

TEST_F(OpenFiles, FilesThatAreNoPicturesAreListedAsEmptyEntries)
{
    write(home() + QStringLiteral("/notes.txt"), "hello");
    korv::MainNib nib;
    cCollectionViewController& browser = nib.collectionViewController;
    korv::platform::setState(browser.cbShowPreview, 1);
    nib.appDelegate.applicationOpenFiles({home() + QStringLiteral("/notes.txt")});
    ASSERT_EQ(nib.photoList.count(), 1);
    const cCollectionViewItem entry = nib.photoList.itemAt(0);
    EXPECT_TRUE(entry.myPhoto.isNull());
    EXPECT_EQ(entry.myPhotoOrientation, QStringLiteral("S"));
    EXPECT_EQ(entry.myPhotoPxSize, QStringLiteral("0x0px | 5.00bytes"));
    // The live preview is off only while files are added.
    EXPECT_EQ(korv::platform::state(browser.cbShowPreview), 1);

    nib.appDelegate.applicationOpenFiles({});
    EXPECT_EQ(nib.photoList.count(), 1);
}

}  // namespace
