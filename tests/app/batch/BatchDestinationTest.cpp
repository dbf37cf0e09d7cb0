// The destination folder as a person sets it: the folder panel behind "Choose…", the file
// manager behind "Show", and texts that reach the run with or without their final "/".
#include "BatchTestSupport.h"

#include <QFile>

using korv::test::identify;

namespace {

class Destination : public korv::test::BatchWindow {
protected:
    QString camera(const QString& name, int width, int height)
    {
        const QString path = photos() + name;
        korv::test::makeCameraJpeg(path, width, height);
        return path;
    }
};

// The main road: photos added, Resize chosen, a width typed, a folder chosen, one click.
TEST_F(Destination, APersonChoosesTheFolderAndResizesTwoPhotos)
{
    const QString first = camera(QStringLiteral("first.jpg"), 1600, 1200);
    const QString second = camera(QStringLiteral("second.jpg"), 1200, 1600);
    const QString chosen = root() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    panels->answer({first, second});
    panels->answer({chosen});
    launch();

    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 2);
    pick(gui().pubEditPhoto, QStringLiteral("Resize"));
    pick(gui().pubScaleMaxType, QStringLiteral("Width in pixels"));
    type(gui().tfScaleMaxVal, QStringLiteral("800"));
    click(gui().btnChooseDestination);
    EXPECT_EQ(gui().tfImageDestinationFolder->text(), chosen + "/");
    EXPECT_EQ(gui().tfImageDestinationFolder->toolTip(), chosen + "/");
    click(gui().btnProcessPhotos);

    EXPECT_EQ(QDir(chosen).entryList(QDir::Files, QDir::Name), (QStringList{"first.jpg", "second.jpg"}));
    EXPECT_EQ(identify(chosen + "/first.jpg", "%w %h"), "800 600");
    EXPECT_EQ(identify(chosen + "/second.jpg", "%w %h"), "800 1066");
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(runSummary(), "2 photos written to " + chosen + "/");
    EXPECT_EQ(panels->pendingAnswers(), 0);
}

TEST_F(Destination, TheFolderPanelAsksForOneFolderAndACancelChangesNothing)
{
    launch();
    gui().tfImageDestinationFolder->setText(output());
    gui().tfImageDestinationFolder->setToolTip(output());
    panels->answerCancel();
    click(gui().btnChooseDestination);
    EXPECT_EQ(gui().tfImageDestinationFolder->text(), output());
    EXPECT_EQ(gui().tfImageDestinationFolder->toolTip(), output());

    ASSERT_EQ(panels->openRequests().size(), 1);
    const korv::platform::OpenPanelOptions asked = panels->openRequests().first();
    EXPECT_EQ(asked.message, "*** Choose destination folder ***");
    EXPECT_FALSE(asked.canChooseFiles);
    EXPECT_TRUE(asked.canChooseDirectories);
    EXPECT_FALSE(asked.allowsMultipleSelection);
    EXPECT_TRUE(asked.canCreateDirectories);
}

TEST_F(Destination, ShowRevealsTheFolderInTheFileManager)
{
    launch();
    click(gui().btnShowDestination);
    EXPECT_TRUE(desktop->revealedFiles().isEmpty());

    panels->answer({output()});
    click(gui().btnChooseDestination);
    click(gui().btnShowDestination);
    ASSERT_EQ(desktop->revealedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(desktop->revealedFiles().first()).canonicalFilePath(),
              QFileInfo(output()).canonicalFilePath());
}

// A destination that comes from a preset or an older setting may lack its final "/", or have
// two: the outputs still land in that folder and nowhere beside it.
TEST_F(Destination, TheFolderTextIsJoinedToEachNameWithOneSlash)
{
    addPhotos({camera(QStringLiteral("IMG_1.jpg"), 400, 300)});
    chooseEdit(8);
    resizeToWidth(100);
    const QString folder = root() + QStringLiteral("/x/out");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& text : {folder, folder + "/", folder + "//"}) {
        SCOPED_TRACE(text.toStdString());
        const QStringList beside = everything(root() + "/x");
        setOutput(text, QStringLiteral("jpeg"));
        process();
        EXPECT_EQ(everything(folder), QStringList{"IMG_1.jpg"});
        EXPECT_EQ(everything(root() + "/x"), beside);
        EXPECT_EQ(runSummary(), "1 photo written to " + folder + "/");
        QFile::remove(folder + "/IMG_1.jpg");
    }
}

}  // namespace
