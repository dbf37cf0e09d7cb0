// The destination folder as a person sets it: the folder panel behind "Choose…", the file
// manager behind "Show", and texts that reach the run with or without their final "/".
#include "BatchTestSupport.h"

#include "platform/paths/AtomicFile.h"
#include "platform/ui/ProgressIndicator.h"
#include "support/LinkTraps.h"
#include "support/LoopWatch.h"
#include "support/StandInLauncher.h"

#include <QFile>
#include <QProcess>

#include <atomic>

using korv::test::identify;
using korv::test::LoopWatch;
using korv::test::treeListing;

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

// The highest value a bar shows while it lives.
class HighestValue {
public:
    explicit HighestValue(QProgressBar* bar)
    {
        QObject::connect(bar, &QProgressBar::valueChanged, &m_context,
                         [this](int value) { m_highest = std::max(m_highest, value); });
    }
    int highest() const { return m_highest; }

private:
    QObject m_context;
    int m_highest = 0;
};

// Three photos: the list's bar and the run's bar each end full, not a third of a unit short.
TEST_F(Destination, TheBarsEndFullAfterTheLastPhoto)
{
    QStringList three;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        three << camera(QString::fromLatin1(name), 64, 48);
    panels->answer(three);
    launch();
    korv::platform::ProgressIndicator* listBar = nib->collectionViewController.myProgressBar;
    korv::platform::ProgressIndicator* runBar = gui().myProgressBar;
    ASSERT_TRUE(listBar && runBar);
    const HighestValue listed(listBar);
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 3);
    EXPECT_EQ(listed.highest(), 100);

    pick(gui().pubEditPhoto, QStringLiteral("Resize"));
    pick(gui().pubScaleMaxType, QStringLiteral("Width in pixels"));
    type(gui().tfScaleMaxVal, QStringLiteral("32"));
    panels->answer({QDir::cleanPath(output())});
    click(gui().btnChooseDestination);
    const HighestValue run(runBar);
    click(gui().btnProcessPhotos);
    EXPECT_EQ(written(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(run.highest(), 1000);
}

// "Show" hands the destination folder itself (a gallery's own folder) to the desktop's launcher
// when no file manager answers: one that fails says so, naming that same folder and the
// launcher's reason; one that opens it says nothing.
TEST_F(Destination, ShowSaysSoWhenTheLauncherFails)
{
    // No file manager answers on a session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    korv::platform::Desktop::setService(nullptr);
    const QString destination = output() + QStringLiteral("gallery");
    ASSERT_TRUE(QDir().mkpath(destination));
    const QString shown = QUrl::fromLocalFile(destination).toString(QUrl::FullyEncoded);
    panels->answer({destination});
    launch();
    // The web gallery is chosen: the destination is the gallery's folder.
    click(gui().btnExportHtml);
    click(gui().btnChooseDestination);
    ASSERT_EQ(gui().tfImageDestinationFolder->text(), destination + "/");
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        const korv::test::StandInLauncher launcher(status);
        click(gui().btnShowDestination);
        ASSERT_TRUE(korv::test::StandInLauncher::waitForLaunchers());
        EXPECT_EQ(launcher.opened(), QStringList{shown});
        if (status == 0) {
            EXPECT_FALSE(gui().wwAlertWindow->isVisible());
            continue;
        }
        EXPECT_EQ(alertTitle(), QStringLiteral("Nothing was opened."));
        EXPECT_EQ(alertMessage(), QStringLiteral("No program was found to open %1.\nxdg-open: no method available for "
                                                 "opening '%2'")
                                      .arg(destination, shown));
        closeAlert();
    }
}

// A launcher that writes without measure on its standard error (50 MB on one line before it
// fails, short lines for as long as it runs, or a program it started writing on the same pipe
// after it ended): the window keeps answering, the memory stays where it was, and the alert's
// reason is one short line.
TEST_F(Destination, ShowStaysLightWhateverTheLauncherWrites)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    korv::platform::Desktop::setService(nullptr);
    const QString destination = output() + QStringLiteral("chatty");
    ASSERT_TRUE(QDir().mkpath(destination));
    panels->answer({destination});
    launch();
    click(gui().btnChooseDestination);
    const QString opening = QStringLiteral("No program was found to open %1.\n").arg(destination);
    const QString stillOpening = QStringLiteral("xdg-open: still opening");
    struct Case {
        const char* name;
        QByteArray command;
        bool stopped;
        // The reason, or for a writer cut off in mid-line, what the reason is the start of.
        QString reason;
        bool cut;
    };
    const Case cases[] = {
        {"50 MB on one line, then status 1", "head -c 52428800 /dev/zero | tr '\\0' x", false,
         QString(199, QLatin1Char('x')) + QChar(0x2026), false},
        {"short lines until it is stopped", "while :; do echo 'xdg-open: still opening'; done", true, stillOpening,
         true},
        {"a program it started writing on after it failed",
         "(while :; do echo 'xdg-open: still opening'; done) & sleep 1", false, stillOpening, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const korv::test::StandInLauncher launcher(1, c.command);
        const LoopWatch watch;
        click(gui().btnShowDestination);
        // The window's own event loop, not QTest's, which sleeps between its turns.
        const auto launchersEnded = [] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); };
        if (c.stopped) {
            EXPECT_FALSE(LoopWatch::runUntil(launchersEnded, 3000));
            launcher.stop();
        }
        ASSERT_TRUE(LoopWatch::runUntil(launchersEnded, 60000));
        EXPECT_LT(watch.longestPause(), 100);
        EXPECT_LT(watch.memoryGrowth(), 8 * 1024 * 1024);
        EXPECT_EQ(alertTitle(), QStringLiteral("Nothing was opened."));
        // Read without the invisible break points a long reason is shown with.
        const QString message = alertMessage().remove(QChar(0x200B));
        ASSERT_TRUE(message.startsWith(opening)) << message.left(400).toStdString();
        const QString reason = message.mid(opening.size());
        if (c.cut)
            EXPECT_TRUE(!reason.isEmpty() && c.reason.startsWith(reason)) << reason.left(400).toStdString();
        else
            EXPECT_EQ(reason, c.reason) << reason.left(400).toStdString();
        closeAlert();
    }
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

namespace {

// The destination renamed away by another program once three items have appeared in it, while
// the run converts 24 photos into it.
TEST_F(Destination, AFolderMovedAwayMidRunCountsExactlyThePhotosWrittenIntoIt)
{
    const QString first = camera(QStringLiteral("p01.jpg"), 1200, 900);
    QStringList chosenPhotos{first};
    for (int i = 2; i <= 24; ++i) {
        const QString copy = photos() + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(first, copy));
        chosenPhotos << copy;
    }
    const QString dest = root() + QStringLiteral("/dest");
    const QString gone = root() + QStringLiteral("/gone");
    ASSERT_TRUE(QDir().mkpath(dest));
    panels->answer(chosenPhotos);
    panels->answer({dest});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 24);
    click(gui().btnFileManagement);
    pick(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
    pick(gui().pubFileType, QStringLiteral("tiff"));
    click(gui().btnChooseDestination);

    bool moved = false;
    QTimer mover;
    mover.setInterval(0);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const QDir folder(dest);
        if (!moved && folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() >= 3)
            moved = QDir().rename(dest, gone);
    });
    mover.start();
    click(gui().btnProcessPhotos);
    mover.stop();
    ASSERT_TRUE(moved);

    // What reached the folder, read by an independent reader.
    QStringList written;
    for (const QString& name : QDir(gone).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        EXPECT_EQ(identify(gone + "/" + name, "%m %w %h"), "TIFF 1200 900") << name.toStdString();
        written << name;
    }
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dest));
    const QString counted = written.size() == 1
        ? QStringLiteral("The destination folder was moved or removed; 1 photo was written before.")
        : QStringLiteral("The destination folder was moved or removed; %1 photos were written before.").arg(written.size());
    const QString where = "The folder " + dest + "/ is now " + gone + "/";
    EXPECT_EQ(alertTitle(), "The run was stopped.");
    EXPECT_EQ(alertMessage().split('\n'),
              (QStringList{counted, where, "", "The log is in " + korv::platform::RunLog::path()}));
    EXPECT_EQ(lastLoggedRun(), (QStringList{counted, where}));
    EXPECT_EQ(runSummary(), counted);
}

}  // namespace

namespace {

// Another program renames the destination away and deletes it with everything in it, right
// before the run places its fifth output: the answer counts exactly the outputs that had reached
// the folder, and the photos in the works fail with the reason.
TEST_F(Destination, AFolderRenamedAndThenRemovedMidRunCountsThePhotosWrittenBeforeTheRemoval)
{
    const QString first = camera(QStringLiteral("p01.jpg"), 1200, 900);
    QStringList chosenPhotos{first};
    for (int i = 2; i <= 24; ++i) {
        const QString copy = photos() + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(first, copy));
        chosenPhotos << copy;
    }
    const QString dest = root() + QStringLiteral("/dest");
    const QString gone = root() + QStringLiteral("/gone");
    ASSERT_TRUE(QDir().mkpath(dest));
    panels->answer(chosenPhotos);
    panels->answer({dest});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    click(gui().btnFileManagement);
    pick(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
    pick(gui().pubFileType, QStringLiteral("tiff"));
    click(gui().btnChooseDestination);

    std::atomic<int> placements = 0;
    bool removed = false;
    int outputsRemoved = 0;
    korv::platform::AtomicFile::setBeforePlacing([&](const QString& path) {
        if (!path.startsWith(dest + "/") || ++placements != 5 || !QDir().rename(dest, gone))
            return;
        // Everything in it, until the folder itself can go: what the run places meanwhile goes too.
        for (int round = 0; round < 1000 && !removed; ++round) {
            for (const QString& name : QDir(gone).entryList(QDir::Files | QDir::Hidden))
                if (QFile::remove(gone + "/" + name) && !name.startsWith(QLatin1String(".korv-")))
                    ++outputsRemoved;
            removed = QDir().rmdir(gone);
        }
    });
    click(gui().btnProcessPhotos);
    korv::platform::AtomicFile::setBeforePlacing({});
    ASSERT_TRUE(removed);

    ASSERT_GT(outputsRemoved, 0);
    EXPECT_FALSE(QFileInfo::exists(dest));
    const QString counted = outputsRemoved == 1
        ? QStringLiteral("The destination folder was moved or removed; 1 photo was written before.")
        : QStringLiteral("The destination folder was moved or removed; %1 photos were written before.").arg(outputsRemoved);
    EXPECT_EQ(alertTitle(), "The run was stopped.");
    const QStringList logged = lastLoggedRun();
    ASSERT_GE(logged.size(), 2);
    EXPECT_EQ(logged.mid(0, 2), (QStringList{counted, "The folder " + dest + "/ was removed."}));
    // The photos in the works when the folder went: each named with why.
    for (const QString& line : logged.mid(2))
        EXPECT_TRUE(line.startsWith(photos()) && line.contains(": the output could not be written: "))
            << line.toStdString();
    EXPECT_EQ(runSummary(), counted);
}

// The destination moved away while the last photo's output is placed, after every photo has
// started: the answer names the folder where the photos are.
TEST_F(Destination, AFolderMovedWhileTheLastPhotoIsWrittenIsNamedWhereThePhotosAre)
{
    QStringList chosenPhotos;
    for (int i = 1; i <= 3; ++i)
        chosenPhotos << camera(QStringLiteral("p%1.jpg").arg(i), 600, 400);
    const QString dest = root() + QStringLiteral("/dest");
    const QString gone = root() + QStringLiteral("/gone");
    ASSERT_TRUE(QDir().mkpath(dest));
    panels->answer(chosenPhotos);
    panels->answer({dest});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    click(gui().btnFileManagement);
    pick(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
    pick(gui().pubFileType, QStringLiteral("tiff"));
    click(gui().btnChooseDestination);

    std::atomic<int> placements = 0;
    std::atomic<bool> moved = false;
    korv::platform::AtomicFile::setBeforePlacing([&](const QString& path) {
        if (path.startsWith(dest + "/") && ++placements == 3)
            moved = QDir().rename(dest, gone);
    });
    click(gui().btnProcessPhotos);
    korv::platform::AtomicFile::setBeforePlacing({});
    ASSERT_TRUE(moved);

    EXPECT_EQ(everything(gone), (QStringList{"p1.tiff", "p2.tiff", "p3.tiff"}));
    EXPECT_FALSE(QFileInfo::exists(dest));
    const QStringList said{"3 photos written to " + gone + "/",
                           "The folder " + dest + "/ was moved to " + gone + "/ during the run; the photos are there."};
    EXPECT_EQ(runSummary(), said.join(". "));
    EXPECT_EQ(lastLoggedRun(), said);
}

// What another process of the person's puts at the destination's name once it has moved the
// folder away.
enum class PutAtTheName { LinkToTheirFiles, TheirFolder, EmptyFolder };

struct SwapCase {
    const char* name;
    bool conversion;  // "Convert file type" to TIFF; otherwise "Resize" to 800 pixels wide
    PutAtTheName put;
};

class DestinationSwapped : public Destination, public ::testing::WithParamInterface<SwapCase> {};

// The destination swapped once three items have appeared in it, while the run writes 24 photos
// into it: whatever stands at its name keeps what it holds, and every output is in the folder
// the run held, where the answer says it is now.
TEST_P(DestinationSwapped, WhatStandsAtItsNameIsLeftAloneAndTheAnswerCountsTheHeldFolder)
{
    const SwapCase c = GetParam();
    const QString first = camera(QStringLiteral("p01.jpg"), 1200, 900);
    QStringList chosenPhotos{first};
    for (int i = 2; i <= 24; ++i) {
        const QString copy = photos() + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(first, copy));
        chosenPhotos << copy;
    }
    const QString dest = root() + QStringLiteral("/dest");
    const QString gone = root() + QStringLiteral("/gone");
    const QString theirs = root() + QStringLiteral("/theirs");
    ASSERT_TRUE(QDir().mkpath(dest));
    ASSERT_TRUE(QDir().mkpath(theirs));
    // The person's own files, under the names of the run's outputs.
    const QString extension = c.conversion ? QStringLiteral(".tiff") : QStringLiteral(".jpg");
    if (c.put != PutAtTheName::EmptyFolder)
        for (int i = 1; i <= 24; ++i) {
            QFile own(theirs + QStringLiteral("/p%1").arg(i, 2, 10, QLatin1Char('0')) + extension);
            ASSERT_TRUE(own.open(QIODevice::WriteOnly));
            own.write("the person's own file " + QByteArray::number(i));
        }
    const QStringList theirsBefore = treeListing(theirs);
    panels->answer(chosenPhotos);
    panels->answer({dest});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 24);
    if (c.conversion) {
        click(gui().btnFileManagement);
        pick(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
        pick(gui().pubFileType, QStringLiteral("tiff"));
    } else {
        pick(gui().pubEditPhoto, QStringLiteral("Resize"));
        pick(gui().pubScaleMaxType, QStringLiteral("Width in pixels"));
        type(gui().tfScaleMaxVal, QStringLiteral("800"));
    }
    click(gui().btnChooseDestination);

    bool swapped = false;
    QTimer swapper;
    swapper.setInterval(0);
    QObject::connect(&swapper, &QTimer::timeout, [&] {
        if (swapped || QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() < 3)
            return;
        swapped = QDir().rename(dest, gone);
        switch (c.put) {
        case PutAtTheName::LinkToTheirFiles:
            swapped = swapped && QFile::link(theirs, dest);
            break;
        case PutAtTheName::TheirFolder:
            swapped = swapped && QDir().rename(theirs, dest);
            break;
        case PutAtTheName::EmptyFolder:
            swapped = swapped && QDir().mkdir(dest);
            break;
        }
    });
    swapper.start();
    click(gui().btnProcessPhotos);
    swapper.stop();
    ASSERT_TRUE(swapped);

    // The person's files as they were, and nothing of the run where the folder was.
    EXPECT_EQ(treeListing(c.put == PutAtTheName::TheirFolder ? dest : theirs), theirsBefore);
    if (c.put == PutAtTheName::EmptyFolder) {
        EXPECT_EQ(everything(dest), QStringList());
    }
    // Every output is complete in the held folder, read by an independent reader.
    const QStringList written = everything(gone);
    ASSERT_FALSE(written.isEmpty());
    for (const QString& name : written)
        EXPECT_EQ(identify(gone + "/" + name, "%m %w %h"), c.conversion ? "TIFF 1200 900" : "JPEG 800 600")
            << name.toStdString();
    const QString counted = written.size() == 1
        ? QStringLiteral("The destination folder was moved or removed; 1 photo was written before.")
        : QStringLiteral("The destination folder was moved or removed; %1 photos were written before.").arg(written.size());
    const QString where = "The folder " + dest + "/ is now " + gone + "/";
    EXPECT_EQ(alertTitle(), "The run was stopped.");
    EXPECT_EQ(alertMessage().split('\n'),
              (QStringList{counted, where, "", "The log is in " + korv::platform::RunLog::path()}));
    EXPECT_EQ(lastLoggedRun(), (QStringList{counted, where}));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DestinationSwapped,
    ::testing::Values(SwapCase{"ConversionLinkToTheirFiles", true, PutAtTheName::LinkToTheirFiles},
                      SwapCase{"ConversionTheirFolder", true, PutAtTheName::TheirFolder},
                      SwapCase{"ConversionEmptyFolder", true, PutAtTheName::EmptyFolder},
                      SwapCase{"ResizeLinkToTheirFiles", false, PutAtTheName::LinkToTheirFiles},
                      SwapCase{"ResizeTheirFolder", false, PutAtTheName::TheirFolder},
                      SwapCase{"ResizeEmptyFolder", false, PutAtTheName::EmptyFolder}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

}  // namespace
