// Files named on the command line, and by a second start while the program runs, come into the
// photo list.
#include "AppTestSupport.h"

#include "app/Application.h"
#include "platform/ui/Controls.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Makes two solid-colour pictures in the private home with convert: a 400x300 JPEG and a 300x400
// PNG.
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
    // Right after start the list is still empty, because the command-line files are added only
    // once the event loop runs.
    EXPECT_EQ(list.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(list.count(), 2);

    const cCollectionViewItem a = list.itemAt(0);
    EXPECT_EQ(a.myPhotoName, QStringLiteral("a.jpg"));
    EXPECT_EQ(a.myPhotoDescription, landscape);
    EXPECT_EQ(a.myPhotoURL, QUrl::fromLocalFile(landscape));
    // A wider-than-tall picture is marked L.
    EXPECT_EQ(a.myPhotoOrientation, QStringLiteral("L"));
    EXPECT_TRUE(a.myPhotoPxSize.startsWith(QLatin1String("400x300px | "))) << a.myPhotoPxSize.toStdString();
    // The thumbnail's longer side is 94: 300 × 94 / 400 = 70.5, which becomes 70.
    EXPECT_EQ(a.myPhoto.size(), QSize(94, 70));
    EXPECT_EQ(a.myPhotoSelect, 1);
    EXPECT_EQ(a.myRenameSelect, 0);
    const cCollectionViewItem b = list.itemAt(1);
    EXPECT_EQ(b.myPhotoName, QStringLiteral("b.png"));
    EXPECT_EQ(b.myPhotoOrientation, QStringLiteral("P"));
    EXPECT_EQ(b.myPhoto.size(), QSize(70, 94));
    // The image-count field shows the two entries.
    EXPECT_EQ(program.nib()->collectionViewController.tfImageCount->text(), QStringLiteral("2"));
}

// A second start with files returns false and builds no nib; the running program appends its files
// in the order given, and a duplicate path becomes a third entry.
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

TEST_F(OpenFiles, ANameThatIsNotUtf8IsRefusedOnTheCommandLineAndFromASecondStart)
{
    // "\xff.jpg" comes in as the text of its look-alike "\xef\xbf\xbd.jpg", which lies beside it.
    const QByteArray hidden = QFile::encodeName(home()) + "/\xff.jpg";
    ASSERT_TRUE(QFile::copy(landscape, home() + QStringLiteral("/c.jpg")));
    ASSERT_EQ(::rename(QFile::encodeName(home() + QStringLiteral("/c.jpg")).constData(), hidden.constData()), 0);
    const QString lookAlike = QFile::decodeName(hidden);
    // A real file sits under the look-alike name, so a refusal can only come from the name check
    // and not from a missing file.
    ASSERT_TRUE(QFile::copy(portrait, lookAlike));
    const QString refusal = QString::fromUtf8("\xe2\x80\x9c\xef\xbf\xbd.jpg\xe2\x80\x9d: the file name is not valid "
                                              "UTF-8; rename it to use it here");

    korv::Application first({lookAlike});
    ASSERT_TRUE(first.start());
    QCoreApplication::processEvents();
    const cCollectionViewController& browser = first.nib()->collectionViewController;
    // Nothing is added from the refused file, and the alert names it.
    EXPECT_EQ(first.nib()->photoList.count(), 0);
    EXPECT_EQ(browser.tfHTMLAlertTitle->text(), QStringLiteral("A file was not added."));
    EXPECT_EQ(browser.tfHTMLAlertInfo->text(), refusal);

    // Read and closed, the sheet tells the second start's refusal anew.
    browser.wwAlertWindow->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet"))->click();
    browser.tfHTMLAlertInfo->clear();
    korv::Application second({lookAlike, landscape});
    EXPECT_FALSE(second.start());
    // Only the valid landscape file from the second start is added.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.nib()->photoList.count() == 1; }, 5000));
    EXPECT_EQ(first.nib()->photoList.itemAt(0).myPhotoDescription, landscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.wwAlertWindow->isVisible(); }, 5000));
    EXPECT_EQ(browser.tfHTMLAlertInfo->text(), refusal);
    // The private home is removed by names it cannot hold.
    ::unlink(hidden.constData());
}

// A five-byte text file gives an entry with no thumbnail, orientation S and a size of "0x0px |
// 5.00bytes".
TEST_F(OpenFiles, FilesThatAreNoPicturesAreListedAsEmptyEntries)
{
    write(home() + QStringLiteral("/notes.txt"), "hello");
    korv::MainNib nib;
    cCollectionViewController& browser = nib.collectionViewController;
    // The preview is switched on before files are added, to check it afterwards.
    korv::platform::setState(browser.cbShowPreview, 1);
    nib.appDelegate.applicationOpenFiles({home() + QStringLiteral("/notes.txt")});
    ASSERT_EQ(nib.photoList.count(), 1);
    const cCollectionViewItem entry = nib.photoList.itemAt(0);
    EXPECT_TRUE(entry.myPhoto.isNull());
    EXPECT_EQ(entry.myPhotoOrientation, QStringLiteral("S"));
    EXPECT_EQ(entry.myPhotoPxSize, QStringLiteral("0x0px | 5.00bytes"));
    // The live preview is off only while files are added.
    EXPECT_EQ(korv::platform::state(browser.cbShowPreview), 1);

    // An empty list of files adds no entries.
    nib.appDelegate.applicationOpenFiles({});
    EXPECT_EQ(nib.photoList.count(), 1);
}

}  // namespace
