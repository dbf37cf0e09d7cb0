// The metadata panel and the comment run in the real main window, driven by clicks and typing.
#include "BatchTestSupport.h"

#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/MetadataWriter.h"
#include "platform/ui/DictionaryTableModel.h"
#include "platform/ui/Dialogs.h"
#include "app/PhotoEntryLoader.h"
#include "support/Exiv2Program.h"
#include "support/FileRewriter.h"
#include "support/Fixtures.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QListView>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <atomic>
#include <thread>

#include <fcntl.h>

#include <unistd.h>

using korv::test::exiftoolRead;
using korv::test::exiftoolWrite;
using korv::test::sha256;

namespace {

// Fixture that drives the real main window from BatchWindow. For each test it routes file panels
// to scripted answers and builds sample photos in photos() with outside tools. Its helpers act
// only through mouse clicks and key presses, never by calling the window's slots, so each step
// goes the way a person's would.
class MetadataWindow : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        // setProvider hands back the provider it replaces. It is kept so TearDown can put it back
        // and later tests get the dialogs they had. Until then, every panel the window asks for is
        // answered by m_panels.
        m_previousDialogs = korv::platform::Dialogs::setProvider(m_panels);
        // Gives the window room for its panels before the first click. click, pick, type, paste
        // and selectEntry all assert that their widget is visible; processEvents lets the resize
        // take effect first.
        nib->window()->resize(1400, 900);
        QCoreApplication::processEvents();
    }
    void TearDown() override { korv::platform::Dialogs::setProvider(m_previousDialogs); }

    mMeta& meta() { return nib->meta; }

    // Makes a 320x240 camera JPEG. A non-empty comment is then written as EXIF UserComment with
    // exiftool; an empty one leaves the photo with no comment at all, which the "plain" photos
    // below rely on. The first test reads its Make tag back as KorvCam.
    QString camera(const QString& name, const QString& comment = QString())
    {
        const QString path = photos() + name;
        korv::test::makeCameraJpeg(path, 320, 240);
        if (!comment.isEmpty())
            exiftoolWrite(path, {QStringLiteral("-UserComment=") + comment});
        return path;
    }
    // A small single-colour PNG made by ImageMagick's convert with its xc: canvas.
    QString png(const QString& name)
    {
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("60x40"), QStringLiteral("xc:#3366cc"), photos() + name});
        return photos() + name;
    }
    // A three-page TIFF, so pageDigests can prove that no page's pixels change.
    QString tiff(const QString& name)
    {
        korv::test::makeMultiPageTiff(photos() + name, 3);
        return photos() + name;
    }
    // Writes plain text under any name: the caller picks the extension, so c.jpg can be a .jpg
    // with no image in it. EXPECT rather than ASSERT, because gtest's ASSERT macros only compile
    // in functions returning void.
    QString text(const QString& name)
    {
        QFile file(photos() + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shopping list\n");
        return photos() + name;
    }
    // Encodes a temporary PNG with heif-enc, then removes the PNG so it never shows up in the
    // folder as a photo of its own. A non-zero exit code is recorded as a failure but the path is
    // still returned.
    QString heic(const QString& name)
    {
        const QString base = png(QStringLiteral("heic-base.png"));
        EXPECT_EQ(korv::test::runTool(QStringLiteral("heif-enc"), {base, QStringLiteral("-o"), photos() + name}).exitCode, 0);
        QFile::remove(base);
        return photos() + name;
    }

    // A failed ASSERT in a helper returns only from the helper; the test goes on with the failure
    // recorded. The object name in the message tells which widget was hidden.
    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Picks an item of a pop-up with the keyboard, as a person may.
    void pick(QComboBox* popUp, int index)
    {
        ASSERT_TRUE(popUp && popUp->isVisible());
        popUp->setFocus();
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        ASSERT_EQ(popUp->currentIndex(), index);
    }
    // Item 1 of the file-management pop-up. The assertion ties that item to the shared model's
    // "batchExifUC", so a reordered pop-up fails here rather than deep in a test.
    void chooseMetadata()
    {
        click(gui().btnFileManagement);
        pick(gui().pubFileManagementSelect, 1);
        ASSERT_EQ(cSelectedFunction::sharedModel().myString().value_or(QString()), "batchExifUC");
    }
    void chooseRenaming()
    {
        click(gui().btnFileManagement);
        pick(gui().pubFileManagementSelect, 2);
    }
    // The answer is queued before the click, so the panel the button opens receives these paths.
    // Each call adds one open request, the count openPanels reports.
    void addWithButton(const QStringList& paths)
    {
        m_panels->answer(paths);
        click(nib->collectionViewController.btnChoosePhotos);
    }
    // scrollTo comes first so the row's visualRect lies inside the viewport, and the click lands
    // on its centre. The assertion checks that the window's active file is the row's own path, so
    // a missed click fails here.
    void selectEntry(int row)
    {
        QListView* view = nib->collectionViewController.myPhotoCollectionView;
        ASSERT_TRUE(view && view->isVisible());
        view->scrollTo(nib->photoList.index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(nib->photoList.index(row)).center());
        ASSERT_EQ(nib->collectionViewController.hGetActiveFileFilePath(), nib->photoList.itemAt(row).myPhotoDescription);
    }
    // Brings a text in as a person pastes one copied elsewhere.
    void paste(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field && field->isVisible());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    // keyClicks sends one key event per character. An empty text just leaves the field cleared,
    // which is how the tests empty a field.
    void type(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field && field->isVisible());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Reads only the top-level rows, column 0. The tests compare such lists before and after a
    // failed write to see that the panel did not re-read the file.
    QStringList treeKeys()
    {
        QStringList keys;
        const QAbstractItemModel* model = meta().mTree->model();
        for (int row = 0; row < model->rowCount(); ++row)
            keys << model->index(row, 0).data().toString();
        return keys;
    }
    // The log controller's rows as maps, keyed by names such as LogStatus, LogI, LogO and
    // LogOpath.
    QList<QVariantMap> logRows() { return meta().mymMetaLogTableViewController->arrangedObjects(); }
    int openPanels() const { return int(m_panels->openRequests().size()); }

private:
    // Shared with the Dialogs provider for the fixture's lifetime; it both answers panel requests
    // and records them.
    std::shared_ptr<korv::platform::ScriptedDialogs> m_panels = std::make_shared<korv::platform::ScriptedDialogs>();
    std::shared_ptr<korv::platform::DialogProvider> m_previousDialogs;
};

TEST_F(MetadataWindow, TheCommentRunWritesCommentAndTitleIntoEveryMarkedPhotoAndLeavesTheRestAlone)
{
    // Three kinds of photo the comment run can write, plus a text file it must not touch.
    const QString jpeg = camera(QStringLiteral("a.jpg"));
    const QString picture = png(QStringLiteral("b.png"));
    const QString pages = tiff(QStringLiteral("c.tif"));
    const QString notes = text(QStringLiteral("notes.txt"));
    // Checksum and per-page pixel digests taken now, so the checks at the end can prove the text
    // file and the TIFF pixels did not change.
    const QString notesSum = sha256(notes);
    const QStringList pixels = korv::test::pageDigests(pages);
    // The four files are added while renaming is chosen. The next assertions record that all four
    // entered the list and that the text file's entry has myRenameSelect 1.
    chooseRenaming();
    addWithButton({jpeg, picture, pages, notes});
    ASSERT_EQ(nib->photoList.count(), 4);
    ASSERT_EQ(nib->photoList.itemAt(3).myRenameSelect, 1);

    chooseMetadata();
    type(meta().tfExifUserComment, QStringLiteral("Trip"));
    type(meta().tfIPTCTitle, QStringLiteral("T"));
    // Keywords are trimmed of the blanks around them; empty pieces are none.
    type(meta().tfIPTCKeyWords, QStringLiteral("sea; sun ;;"));
    // Collects log output from here on. It must stay empty, so a run that logs a warning fails
    // even if every tag is right.
    korv::test::LogCapture log;
    click(gui().btnProcessPhotos);

    // Only the three image files; the text file is checked by checksum below.
    for (const QString& path : {jpeg, picture, pages}) {
        const QJsonObject tags = exiftoolRead(path);
        EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Trip") << path.toStdString();
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "T") << path.toStdString();
        EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"sea", "sun"})) << path.toStdString();
    }
    // The photos changed where they lie: no folder was written into.
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 3 photos in place");
    // The camera's Make survives, so the run changed the named tags and left the photo's other
    // EXIF alone.
    EXPECT_EQ(exiftoolRead(jpeg).value("EXIF:Make").toString(), "KorvCam");
    EXPECT_EQ(korv::test::pageDigests(pages), pixels);
    EXPECT_EQ(sha256(notes), notesSum);
    // One panel in all: the add button's. The run in place asked for no destination folder.
    EXPECT_EQ(openPanels(), 1);
    EXPECT_NE(alertTitle(), "Missing destination.");
    EXPECT_NE(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    // The run button is enabled again once the run is over.
    EXPECT_TRUE(gui().btnProcessPhotos->isEnabled());
}

// Contact, Editor and Creator contact are written like the other fields: IPTC Contact, IPTC
// Writer-Editor and the address part of XMP's creator contact info. An empty field leaves the
// photo's entry alone.
TEST_F(MetadataWindow, TheContactFieldsAreWrittenIntoEveryMarkedPhotoAndAnEmptyOneLeavesTheEntryAlone)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"));
    // An old contact to be overwritten, and a creator work email that must outlive the write of
    // the creator's address beside it.
    exiftoolWrite(jpeg, {QStringLiteral("-IPTC:Contact=old desk"), QStringLiteral("-XMP:CreatorWorkEmail=ann@example.org")});
    const QString picture = png(QStringLiteral("b.png"));
    const QString pages = tiff(QStringLiteral("c.tif"));
    const QStringList pixels = korv::test::pageDigests(pages);
    addWithButton({jpeg, picture, pages});
    chooseMetadata();
    type(meta().tfIPTCImageContactInfo, QStringLiteral("Picture desk, +31 20 555 0100"));
    // A non-ASCII name, read back through exiftool as the same characters.
    type(meta().tfIPTCEditorContactInfo, QStringLiteral("Émile"));
    type(meta().tfIPTCCreatorContactInfo, QStringLiteral("Ann Vos, Kade 4, Utrecht"));
    click(gui().btnProcessPhotos);
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 3 photos in place");
    for (const QString& path : {jpeg, picture, pages}) {
        SCOPED_TRACE(path.toStdString());
        const QJsonObject tags = exiftoolRead(path);
        EXPECT_EQ(tags.value("IPTC:Contact").toString(), "Picture desk, +31 20 555 0100");
        EXPECT_EQ(tags.value("IPTC:Writer-Editor").toString(), QStringLiteral("Émile"));
        EXPECT_EQ(tags.value("XMP:CreatorAddress").toString(), "Ann Vos, Kade 4, Utrecht");
    }
    // The other parts of the creator's contact stay as they were.
    EXPECT_EQ(exiftoolRead(jpeg).value("XMP:CreatorWorkEmail").toString(), "ann@example.org");
    EXPECT_EQ(korv::test::pageDigests(pages), pixels);

    // Empties all three fields, then fills only the creator contact. In the second run the two
    // empty fields must leave the first run's values in every photo.
    for (QLineEdit* field : {meta().tfIPTCImageContactInfo, meta().tfIPTCEditorContactInfo, meta().tfIPTCCreatorContactInfo})
        type(field, QString());
    type(meta().tfIPTCCreatorContactInfo, QStringLiteral("Studio Vos"));
    click(gui().btnProcessPhotos);
    for (const QString& path : {jpeg, picture, pages}) {
        SCOPED_TRACE(path.toStdString());
        const QJsonObject tags = exiftoolRead(path);
        EXPECT_EQ(tags.value("IPTC:Contact").toString(), "Picture desk, +31 20 555 0100");
        EXPECT_EQ(tags.value("IPTC:Writer-Editor").toString(), QStringLiteral("Émile"));
        EXPECT_EQ(tags.value("XMP:CreatorAddress").toString(), "Studio Vos");
    }
}

TEST_F(MetadataWindow, PhotosThatCannotTakeTheCommentAreCountedInTheAlert)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"));
    // A HEIC file the writer cannot change in place; its checksum shows it stays byte for byte the
    // same.
    const QString still = heic(QStringLiteral("b.heic"));
    const QString stillSum = sha256(still);
    addWithButton({jpeg, still});
    chooseMetadata();
    type(meta().tfExifUserComment, QStringLiteral("Trip"));
    korv::test::LogCapture log;
    click(gui().btnProcessPhotos);
    EXPECT_EQ(exiftoolRead(jpeg).value("EXIF:UserComment").toString(), "Trip");
    EXPECT_EQ(sha256(still), stillSum);
    // The JPEG is still written: one photo that cannot take the comment does not stop the run. The
    // alert lists that photo with the reason.
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(gui().tfHTMLAlertInfo->text().contains(
        still + ": its metadata cannot be changed in place (JPEG, PNG and TIFF can)"))
        << gui().tfHTMLAlertInfo->text().toStdString();
    // Exactly two log lines name the HEIC file, so the refusal is logged but not repeated for each
    // field.
    EXPECT_EQ(log.lines().filter("b.heic").size(), 2) << log.lines().join('\n').toStdString();
}

TEST_F(MetadataWindow, APhotoWhoseMetadataIsNotWrittenIsNamedWithTheWritersReason)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"));
    const QString linked = camera(QStringLiteral("b.jpg"));
    // A second name elsewhere: a new file would leave it with the old bytes.
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(photos() + QStringLiteral("second.jpg")).constData()),
              0);
    const QString linkedSum = sha256(linked);
    addWithButton({jpeg, linked});
    chooseMetadata();
    type(meta().tfExifUserComment, QStringLiteral("Trip"));
    click(gui().btnProcessPhotos);
    EXPECT_EQ(exiftoolRead(jpeg).value("EXIF:UserComment").toString(), "Trip");
    EXPECT_EQ(sha256(linked), linkedSum);
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(gui().tfHTMLAlertInfo->text().contains(
        linked + ": its metadata was not changed: it has other names (hard links); a new copy would split them"))
        << gui().tfHTMLAlertInfo->text().toStdString();
    // The alert is closed so the next Apply shows its own.
    closeAlert();

    // The photo alone, with the panel's button: the same reason, not a word about its type.
    selectEntry(1);
    type(meta().tfExifUserComment, QStringLiteral("Trip"));
    click(meta().btnApplyMetaData);
    EXPECT_EQ(sha256(linked), linkedSum);
    EXPECT_EQ(alertTitle(), "The photo was not changed.");
    // The single-photo message ends with a full stop, while the run's list carries the same reason
    // without one.
    EXPECT_EQ(alertMessage(), linked + ": its metadata was not changed: it has other names (hard links); a new copy "
                                       "would split them.");
}

// Another program copies the photo over itself while "Apply" writes it: the copy has just emptied
// the file when the write reads it, and is done by the time anyone looks again. The answer is the
// write's own reason, never what the file looked like a moment later, and the panel keeps the
// photo as it showed it; the comment run answers alike.
TEST_F(MetadataWindow, AWriteCaughtByAnotherProgramsSaveIsAnsweredWithTheWritersReason)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"), QStringLiteral("Old"));
    // A headline that begins "type=" and an orientation written as a bare number (#= makes
    // exiftool skip its printed names). The photo then carries both before the race.
    exiftoolWrite(jpeg, {QStringLiteral("-XMP-photoshop:Headline=type=Foo x"), QStringLiteral("-Orientation#=6")});
    QFile saved(jpeg);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The photo's bytes before any write, so copyEnds can put it back whole, as a finished copy
    // does.
    const QByteArray whole = saved.readAll();
    saved.close();
    // Set as the hook run just before Exiv2 reads a file. It empties only this photo, imitating a
    // copy that has just truncated it.
    const auto copyStarts = [&jpeg](const QString& path) {
        if (path == jpeg)
            QFile::resize(jpeg, 0);
    };
    const auto copyEnds = [&jpeg, &whole] {
        QFile file(jpeg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole);
    };
    const QString reason = jpeg + ": its metadata was not changed: changed by another program while it was written";
    addWithButton({jpeg});
    chooseMetadata();
    selectEntry(0);
    // The tree as it showed the photo before the failed writes; it must come back unchanged after
    // each one.
    const QStringList shown = treeKeys();
    ASSERT_TRUE(shown.contains("{Exif}")) << shown.join(' ').toStdString();
    type(meta().tfExifUserComment, QStringLiteral("Trip"));

    // The hook is set only around the click and cleared before copyEnds. Otherwise later reads
    // would find the file emptied again, and the restore would be read as a change.
    korv::platform::MetadataCodec::setBeforeExiv2ReadsForTesting(copyStarts);
    click(meta().btnApplyMetaData);
    korv::platform::MetadataCodec::setBeforeExiv2ReadsForTesting({});
    // The file is whole again before the checks, so an answer built from a later look at the file
    // would differ from the expected reason.
    copyEnds();
    EXPECT_EQ(alertTitle(), "The photo was not changed.");
    EXPECT_EQ(alertMessage(), reason + ".");
    closeAlert();
    // A failed write keeps what the person typed and shows no placeholder; the failure is logged
    // as Failed.
    EXPECT_EQ(meta().tfExifUserComment->text(), "Trip");
    EXPECT_TRUE(meta().tfExifUserComment->placeholderText().isEmpty());
    EXPECT_EQ(treeKeys(), shown);
    EXPECT_EQ(logRows().last().value("LogStatus"), "Failed");

    // The copy stalls once it has emptied the file, all through the write: the file the write met
    // is not the photo the panel shows, and that is the answer, not what the empty file is.
    QFile::resize(jpeg, 0);
    click(meta().btnApplyMetaData);
    copyEnds();
    EXPECT_EQ(alertMessage(), jpeg + ": its metadata was not changed: changed by another program after it was "
                                     "selected.");
    closeAlert();
    EXPECT_EQ(treeKeys(), shown);

    // The comment run with the same race: its alert lists the same writer's reason, and the photo
    // keeps its old comment "Old".
    korv::platform::MetadataCodec::setBeforeExiv2ReadsForTesting(copyStarts);
    click(gui().btnProcessPhotos);
    korv::platform::MetadataCodec::setBeforeExiv2ReadsForTesting({});
    copyEnds();
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(gui().tfHTMLAlertInfo->text().contains(reason)) << gui().tfHTMLAlertInfo->text().toStdString();
    EXPECT_EQ(exiftoolRead(jpeg).value("EXIF:UserComment").toString(), "Old");
}

// Another program copies the photo over itself again and again, stalling a moment once it has
// emptied the file and once it has written it, as a copy to a slow disk does, while the person
// presses "Apply" over and over: every write that fails is answered with the writer's own reason,
// never with what a later look at the file found.
TEST_F(MetadataWindow, EveryApplyRacedByAnotherProgramsCopyIsAnsweredWithTheWritersReason)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"), QStringLiteral("Old"));
    QFile saved(jpeg);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray whole = saved.readAll();
    saved.close();
    addWithButton({jpeg});
    chooseMetadata();
    selectEntry(0);
    // 120 presses of Apply against the copying thread. Timing decides which presses fail, and a
    // press that writes fine shows no alert.
    constexpr int kApplies = 120;
    QStringList answers;
    {
        // Atomic, so the copying thread sees the stop set by the main thread.
        std::atomic<bool> done = false;
        // Each loop empties the file by opening it with O_TRUNC, waits 2 ms, writes the whole
        // photo, closes it and waits another 2 ms. A failed open is tried again at once. A short
        // write ends the loop, since the file could no longer be made whole.
        std::thread copying([&] {
            const QByteArray name = QFile::encodeName(jpeg);
            while (!done) {
                // O_CLOEXEC keeps the descriptor out of any process started meanwhile.
                const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
                if (fd < 0)
                    continue;
                ::usleep(2000);
                const bool written = ::write(fd, whole.constData(), size_t(whole.size())) == whole.size();
                ::close(fd);
                if (!written)
                    break;
                ::usleep(2000);
            }
        });
        // The comment is typed again before each press, since a failed write keeps the text and a
        // good one leaves the field holding it. Only presses that raised an alert add an answer.
        for (int apply = 0; apply < kApplies; ++apply) {
            type(meta().tfExifUserComment, QStringLiteral("Trip"));
            click(meta().btnApplyMetaData);
            if (gui().wwAlertWindow->isVisible()) {
                answers << alertMessage();
                closeAlert();
            }
        }
        // The thread is stopped and joined before the checks; it only leaves the loop after a full
        // write or a failed one.
        done = true;
        copying.join();
    }
    // The two reasons the writer and the panel give for a file changed under them, built from
    // their own strings so the test follows any rewording.
    const QStringList writersReasons{
        jpeg + ": its metadata was not changed: " + korv::platform::MetadataWriter::changedMeanwhile() + ".",
        jpeg + ": its metadata was not changed: " + mMeta::changedSinceSelected() + "."};
    // At least one failed press must carry one of these reasons. Which ones fail depends on
    // timing, so no count is checked.
    EXPECT_TRUE(std::any_of(answers.cbegin(), answers.cend(),
                            [&](const QString& answer) { return writersReasons.contains(answer); }))
        << answers.join('\n').toStdString();
    // No answer may describe what a later look at the file found.
    for (const QString& answer : std::as_const(answers))
        EXPECT_FALSE(answer.contains("the write found")) << answer.toStdString();
}

TEST_F(MetadataWindow, SelectingAPhotoWithoutCommentPutsNoStatusTextIntoAnyFile)
{
    const QString commented = camera(QStringLiteral("a.jpg"), QStringLiteral("Old"));
    const QString plain = camera(QStringLiteral("b.jpg"));
    // A .jpg name over plain text: the panel must call it a file with no readable metadata.
    const QString words = text(QStringLiteral("c.jpg"));
    addWithButton({commented, plain, words});
    chooseMetadata();
    selectEntry(2);
    EXPECT_EQ(meta().tfExifUserComment->text(), "");
    // Placeholders are only shown in the empty field; the check below reads raw file bytes to
    // prove neither became written text.
    EXPECT_EQ(meta().tfExifUserComment->placeholderText(), "This file has no metadata that can be read or written.");
    selectEntry(1);
    EXPECT_EQ(meta().tfExifUserComment->text(), "");
    EXPECT_EQ(meta().tfExifUserComment->placeholderText(), "No user comment.");
    // Only the title is typed. The comment field stays empty, so the run must write no comment:
    // the old one survives and the plain photo gets none.
    type(meta().tfIPTCTitle, QStringLiteral("T"));
    click(gui().btnProcessPhotos);

    EXPECT_EQ(exiftoolRead(commented).value("EXIF:UserComment").toString(), "Old");
    EXPECT_FALSE(exiftoolRead(plain).contains("EXIF:UserComment"));
    EXPECT_EQ(exiftoolRead(plain).value("IPTC:ObjectName").toString(), "T");
    // Scans each file's raw bytes, the text file included, for either placeholder phrase.
    for (const QString& path : {commented, plain, words}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains("No user comment")) << path.toStdString();
        EXPECT_FALSE(bytes.contains("no metadata that can be read")) << path.toStdString();
    }
}

TEST_F(MetadataWindow, SelectingAPhotoShowsItsCommentAndPropertiesAndAFileWithoutThemShowsNone)
{
    const QString commented = camera(QStringLiteral("a.jpg"), QStringLiteral("Hello"));
    const QString words = text(QStringLiteral("b.jpg"));
    addWithButton({commented, words});
    chooseMetadata();
    // Row 1 first, so the click on row 0 is a real change of selection and the panel reads the
    // photo anew.
    selectEntry(1);
    selectEntry(0);
    EXPECT_EQ(meta().tfExifUserComment->text(), "Hello");
    const QStringList keys = treeKeys();
    // A camera JPEG shows EXIF and GPS groups and its pixel width among the top-level keys.
    EXPECT_TRUE(keys.contains("{Exif}") && keys.contains("{GPS}") && keys.contains("PixelWidth"))
        << keys.join(' ').toStdString();
    EXPECT_TRUE(meta().mTree->isVisible());

    // Back to the text file: the tree and the comment both go empty, so nothing of the JPEG is
    // left behind.
    selectEntry(1);
    EXPECT_TRUE(treeKeys().isEmpty());
    EXPECT_EQ(meta().tfExifUserComment->text(), "");
}

// Another program copies each photo over itself again and again (a sync tool, an editor saving
// in place) while the person selects them in turn: each selection reads the photo anew, whatever
// its file holds at that moment, and the window goes on. An LZW TIFF caught half written was
// read by ImageMagick through a mapping of the file, and the window died of SIGBUS.
TEST_F(MetadataWindow, SelectingPhotosInTurnWhileAnotherProgramRewritesThemKeepsTheWindowAlive)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"));
    const QString tiff = photos() + QStringLiteral("b.tif");
    const QString base = photos() + QStringLiteral("base.png");
    // A large fractal-noise picture, written by vips as an LZW-compressed TIFF: the kind of file
    // the comment above names.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("1600x1200"), QStringLiteral("plasma:fractal"), base});
    korv::test::vips({QStringLiteral("copy"), base, tiff + QStringLiteral("[compression=lzw]")});
    QFile::remove(base);
    addWithButton({jpeg, tiff});
    ASSERT_EQ(nib->photoList.count(), 2);
    chooseMetadata();
    // The list order is read, not assumed; the TIFF may be in either row.
    const int tiffRow = nib->photoList.itemAt(0).myPhotoDescription == tiff ? 0 : 1;

    constexpr int kTiffReads = 150;
    std::atomic<int> tiffReads = 0;
    // Counts each time the TIFF is read for display. The count is atomic, so the callback may bump
    // it from any thread.
    korv::watchUprightPictureReads([&](const QString& path) {
        if (path == tiff)
            ++tiffReads;
    });
    {
        // The same kAsCp value is passed to both rewriters.
        constexpr qsizetype kAsCp = 128 * 1024;
        // Both rewriters run for the whole scope; leaving it at the closing brace stops them
        // before the final checks.
        const korv::test::FileRewriter rewritingJpeg(jpeg, kAsCp);
        const korv::test::FileRewriter rewritingTiff(tiff, kAsCp);
        // Alternates selections with short waits until the TIFF has been read 150 times, giving up
        // after 1000 turns. The check at 481 then fails if the reads were too few to count.
        for (int turn = 0; turn < 1000 && tiffReads < kTiffReads; ++turn) {
            selectEntry(1 - tiffRow);
            QTest::qWait(10);
            selectEntry(tiffRow);
            QTest::qWait(30);
        }
    }
    // The watcher is unset so later reads are not counted.
    korv::watchUprightPictureReads({});
    EXPECT_GE(tiffReads, kTiffReads);

    // Whole again, the TIFF is shown with its properties.
    selectEntry(1 - tiffRow);
    selectEntry(tiffRow);
    EXPECT_TRUE(treeKeys().contains("PixelWidth")) << treeKeys().join(' ').toStdString();
}

TEST_F(MetadataWindow, ApplyWritesTheSelectedPhotoAndLogsEachWrite)
{
    chooseMetadata();
    // Apply with no photo selected: an alert, and no log row for a write that never began.
    type(meta().tfExifUserComment, QStringLiteral("Nothing selected"));
    click(meta().btnApplyMetaData);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(alertMessage(), "No photo is selected in the list.");
    closeAlert();

    const QString jpeg = camera(QStringLiteral("a.jpg"), QStringLiteral("Old"));
    const QString still = heic(QStringLiteral("b.heic"));
    const QString stillSum = sha256(still);
    addWithButton({jpeg, still});
    selectEntry(0);
    type(meta().tfExifUserComment, QStringLiteral("New"));
    // Toggled with a plain mouse click rather than the click helper.
    QTest::mouseClick(meta().cbClearBeforeAdd, Qt::LeftButton);
    type(meta().tfIPTCKeyWords, QStringLiteral("a; b"));
    click(meta().btnApplyMetaData);
    EXPECT_EQ(exiftoolRead(jpeg).value("EXIF:UserComment").toString(), "New");
    EXPECT_EQ(meta().tfExifUserComment->text(), "New");
    // A single Apply names the photo in the summary instead of counting photos, and raises no
    // alert.
    EXPECT_EQ(runSummary(), "Comment and IPTC written into a.jpg in place");
    EXPECT_FALSE(gui().wwAlertWindow->isVisible());

    // The HEIC's tree is captured first; after the refusal the panel must show it as before, with
    // the typed "New" gone for the photo's own empty comment.
    selectEntry(1);
    const QStringList shown = treeKeys();
    ASSERT_FALSE(shown.isEmpty());
    click(meta().btnApplyMetaData);
    EXPECT_EQ(sha256(still), stillSum);
    EXPECT_EQ(alertTitle(), "The photo was not changed.");
    EXPECT_EQ(alertMessage(), still + ": its metadata cannot be changed in place (JPEG, PNG and TIFF can).");
    closeAlert();
    // Nothing changed: the panel still shows the photo as it is.
    EXPECT_EQ(meta().tfExifUserComment->text(), "");
    EXPECT_EQ(meta().tfExifUserComment->placeholderText(), "No user comment.");
    EXPECT_EQ(treeKeys(), shown);

    // One row per Apply that reached a photo: the JPEG's OK row with its name, path, process and
    // action, then the HEIC's Failed row. The table view shows both, with the status in column 3.
    const QList<QVariantMap> rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("LogStatus"), "OK");
    EXPECT_EQ(rows[0].value("LogI"), "a.jpg");
    EXPECT_EQ(rows[0].value("LogOpath"), jpeg);
    EXPECT_EQ(rows[0].value("LogProcess"), "File Editing");
    EXPECT_EQ(rows[0].value("LogAction"), "Edit meta data");
    EXPECT_EQ(rows[1].value("LogStatus"), "Failed");
    EXPECT_EQ(rows[1].value("LogO"), "b.heic");
    EXPECT_EQ(meta().themMetaLogTable->model()->rowCount(), 2);
    EXPECT_EQ(meta().themMetaLogTable->model()->index(1, 3).data().toString(), "Failed");
}

// ImageMagick keeps a JPEG's IPTC in a TIFF's Photoshop block and puts a part of it in the IPTC
// tag: writing any one field keeps every other dataset, in both places (exiftool's groups IPTC
// and IPTC2).
TEST_F(MetadataWindow, OneFieldWrittenIntoATiffWithIptcInTwoPlacesKeepsEveryOtherDatasetInBoth)
{
    // Each case types one field and gives the title and contact expected afterwards. For example,
    // "contact" types "new desk": the title stays "Harbour" and the contact becomes "new desk".
    const struct {
        const char* what;
        QLineEdit* mMeta::*field;
        QString text;
        QString title;
        QString desk;
    } cases[] = {
        {"title", &mMeta::tfIPTCTitle, QStringLiteral("New title"), QStringLiteral("New title"), QStringLiteral("old desk")},
        {"contact", &mMeta::tfIPTCImageContactInfo, QStringLiteral("new desk"), QStringLiteral("Harbour"),
         QStringLiteral("new desk")},
        {"creator contact", &mMeta::tfIPTCCreatorContactInfo, QStringLiteral("Kade 4"), QStringLiteral("Harbour"),
         QStringLiteral("old desk")},
        {"comment", &mMeta::tfExifUserComment, QStringLiteral("Trip"), QStringLiteral("Harbour"), QStringLiteral("old desk")},
    };
    // The TIFF is made once so it can be added to the list, then made again for each case so no
    // case starts from an earlier case's write.
    const QString path = photos() + QStringLiteral("b.tif");
    korv::test::makeTiffWithIptcInTwoPlaces(path);
    addWithButton({path});
    ASSERT_EQ(nib->photoList.count(), 1);
    chooseMetadata();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        korv::test::makeTiffWithIptcInTwoPlaces(path);
        const QStringList pixels = korv::test::pageDigests(path);
        // Empties the four fields so that only the case's own field holds text when the run
        // starts.
        for (QLineEdit* field : {meta().tfExifUserComment, meta().tfIPTCTitle, meta().tfIPTCImageContactInfo,
                                 meta().tfIPTCCreatorContactInfo})
            type(field, QString());
        // The case's member pointer picks its field on the panel.
        type(meta().*(c.field), c.text);
        korv::test::LogCapture log;
        click(gui().btnProcessPhotos);
        EXPECT_EQ(runSummary(), "Comment and IPTC written into 1 photo in place");
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

        // Reads every group, so both the IPTC tag and the Photoshop block are checked, each for
        // all five datasets.
        const QJsonObject tags = korv::test::exiftoolReadEveryGroup(path);
        for (const QString group : {QStringLiteral("IPTC:"), QStringLiteral("IPTC2:")}) {
            SCOPED_TRACE(group.toStdString());
            EXPECT_EQ(tags.value(group + "ObjectName").toString(), c.title);
            EXPECT_EQ(tags.value(group + "Keywords").toString(), "boat");
            EXPECT_EQ(tags.value(group + "By-line").toString(), "Ann");
            EXPECT_EQ(tags.value(group + "Contact").toString(), c.desk);
            EXPECT_EQ(tags.value(group + "ApplicationRecordVersion").toInt(), 4);
        }
        EXPECT_EQ(korv::test::pageDigests(path), pixels);
    }
}

// A leading "type=" is a person's text like any other, in the XMP fields as in the others.
TEST_F(MetadataWindow, TextBeginningWithTypeIsWrittenAsTypedIntoEveryMarkedPhoto)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"));
    const QString picture = png(QStringLiteral("b.png"));
    const QString pages = tiff(QStringLiteral("c.tif"));
    addWithButton({jpeg, picture, pages});
    chooseMetadata();
    // Three texts that begin "type=": Bag and Struct are XMP value kinds, Foo is not. Each must
    // come back exactly as typed, in the two XMP fields and in IPTC.
    for (const QString& text : {QStringLiteral("type=Bag Ann Vos"), QStringLiteral("type=Struct Kade 4"),
                                QStringLiteral("type=Foo x")}) {
        SCOPED_TRACE(text.toStdString());
        type(meta().tfIPTCCreatorContactInfo, text);
        type(meta().tfIPTCCopyRightTerms, text + QStringLiteral(" terms"));
        type(meta().tfIPTCTitle, text + QStringLiteral(" title"));
        click(gui().btnProcessPhotos);
        EXPECT_EQ(runSummary(), "Comment and IPTC written into 3 photos in place");
        // The alert text is printed if one appears, so a rejected value shows why.
        EXPECT_FALSE(gui().wwAlertWindow->isVisible()) << alertMessage().toStdString();
        for (const QString& path : {jpeg, picture, pages}) {
            SCOPED_TRACE(path.toStdString());
            const QJsonObject tags = exiftoolRead(path);
            EXPECT_EQ(tags.value("XMP:CreatorAddress").toString(), text);
            EXPECT_EQ(tags.value("XMP:UsageTerms").toString(), text + QStringLiteral(" terms"));
            EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), text + QStringLiteral(" title"));
        }
    }
}

// A line edit keeps 32,767 characters of a paste unless told otherwise. A pasted text is kept
// whole and written whole, into XMP as into IPTC (an extended dataset there), and so is a
// typed one longer than IIM suggests for its dataset.
TEST_F(MetadataWindow, APastedTextOfFortyThousandCharactersIsWrittenWhole)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"));
    addWithButton({jpeg});
    chooseMetadata();
    // Appends "word0 word1 ..." until at least 40,000 characters, then cuts to exactly 40,000, so
    // the last word may be cut short.
    QString text;
    for (int i = 0; text.size() < 40000; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    text.truncate(40000);

    paste(meta().tfIPTCCreatorContactInfo, text);
    // The field kept the whole paste, past the line edit's default limit of 32,767.
    ASSERT_EQ(meta().tfIPTCCreatorContactInfo->text().size(), text.size());
    click(gui().btnProcessPhotos);
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 1 photo in place");
    // EXPECT_TRUE with == so that a failure does not print 40,000 characters twice.
    EXPECT_TRUE(exiftoolRead(jpeg).value("XMP:CreatorAddress").toString() == text);

    // Emptying the creator contact leaves the XMP address from the first run alone in the second.
    type(meta().tfIPTCCreatorContactInfo, QString());
    paste(meta().tfIPTCCaption, text);
    ASSERT_EQ(meta().tfIPTCCaption->text().size(), text.size());
    // Forty characters, more than IIM suggests for By-line; it must be written whole beside the
    // long caption.
    type(meta().tfIPTCCreator, QStringLiteral("Anneliese Hohenzollern-Sigmaringen Photo"));
    click(gui().btnProcessPhotos);
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 1 photo in place");
    EXPECT_FALSE(gui().wwAlertWindow->isVisible()) << alertMessage().toStdString();
    const QJsonObject tags = exiftoolRead(jpeg);
    EXPECT_TRUE(tags.value("IPTC:Caption-Abstract").toString() == text);
    EXPECT_EQ(tags.value("IPTC:By-line").toString(), "Anneliese Hohenzollern-Sigmaringen Photo");
}

// ImageMagick makes a TIFF and a PNG of a JPEG with two keywords: the TIFF with a cut copy of
// the IPTC in its IPTC tag, the PNG with a second copy in its Photoshop text, the one exiftool
// reads first. A typed title reaches every place, and every other dataset stays in each.
TEST_F(MetadataWindow, ATitleTypedForImageMagicksCopiesOfAPhotoWithTwoKeywordsReachesEveryPlace)
{
    const QString tiff = photos() + QStringLiteral("im.tif");
    const QString png = photos() + QStringLiteral("im.png");
    // The same maker for both files; the extension decides which copy ImageMagick makes.
    korv::test::makeImageMagickCopyWithTwoKeywords(tiff);
    korv::test::makeImageMagickCopyWithTwoKeywords(png);
    // Precondition: the TIFF's IPTC tag holds only "boat", the cut copy, before the run.
    ASSERT_EQ(korv::test::exiftoolReadEveryGroup(tiff).value("IPTC:Keywords").toString(), "boat");
    const QStringList tiffPixels = korv::test::pageDigests(tiff);
    const QStringList pngPixels = korv::test::pageDigests(png);
    addWithButton({tiff, png});
    chooseMetadata();
    type(meta().tfIPTCTitle, QStringLiteral("Harbour at dawn"));
    korv::test::LogCapture log;
    click(gui().btnProcessPhotos);
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 2 photos in place");
    EXPECT_FALSE(gui().wwAlertWindow->isVisible()) << alertMessage().toStdString();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    for (const QString& path : {tiff, png}) {
        SCOPED_TRACE(path.toStdString());
        const QJsonObject tags = korv::test::exiftoolReadEveryGroup(path);
        for (const QString& group : {QStringLiteral("IPTC:"), QStringLiteral("IPTC2:")}) {
            SCOPED_TRACE(group.toStdString());
            EXPECT_EQ(tags.value(group + "ObjectName").toString(), "Harbour at dawn");
            EXPECT_EQ(tags.value(group + "Keywords"), (QJsonArray{"boat", "sea"}));
            EXPECT_EQ(tags.value(group + "By-line").toString(), "Ann");
            EXPECT_EQ(tags.value(group + "City").toString(), "Oslo");
            EXPECT_EQ(tags.value(group + "Contact").toString(), "old desk");
            EXPECT_EQ(tags.value(group + "Caption-Abstract").toString(), "Boats in the harbour at dawn");
        }
        EXPECT_EQ(tags.value("Photoshop:CopyrightFlag").toInt(), 1);
    }
    // exiftool reading the PNG's IPTC plainly, without every group, returns the copy it reads
    // first; that copy must hold the new title too.
    const korv::test::ToolResult title = korv::test::runTool(
        QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-IPTC:ObjectName"), png});
    EXPECT_EQ(title.out.trimmed(), "Harbour at dawn");
    EXPECT_EQ(korv::test::pageDigests(tiff), tiffPixels);
    EXPECT_EQ(korv::test::pageDigests(png), pngPixels);
}

// A photo whose XMP binds "dc" to another address is written first, alone; the run of both then
// leaves the clean photo's title and subject in dc.
TEST_F(MetadataWindow, APhotoBindingDcElsewhereLeavesTheNextPhotosTitleAndSubjectInDc)
{
    const QString foreign = photos() + QStringLiteral("a.jpg");
    // A JPEG whose XMP binds the dc prefix to another address.
    korv::test::makeForeignDcJpeg(foreign, 320, 240, 1);
    const QString clean = camera(QStringLiteral("b.jpg"));
    exiftoolWrite(clean, {QStringLiteral("-XMP-dc:Subject=boat")});
    addWithButton({foreign, clean});
    chooseMetadata();
    // The foreign photo is written alone first with Apply. The field keeps "Kade 4", so the run
    // that follows writes it into both photos.
    selectEntry(0);
    type(meta().tfIPTCCreatorContactInfo, QStringLiteral("Kade 4"));
    click(meta().btnApplyMetaData);
    EXPECT_EQ(runSummary(), "Comment and IPTC written into a.jpg in place");
    korv::test::LogCapture log;
    click(gui().btnProcessPhotos);
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 2 photos in place");
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    const QJsonObject tags = korv::test::exiftoolReadEveryGroup(clean);
    EXPECT_EQ(tags.value("XMP-iptcCore:CreatorAddress").toString(), "Kade 4");
    EXPECT_EQ(tags.value("XMP-dc:Title").toString(), "Harbour at dawn");
    EXPECT_EQ(tags.value("XMP-dc:Subject").toString(), "boat");
    // No group key may start with XMP-tmp in the clean photo after the run.
    for (const QString& key : tags.keys())
        EXPECT_FALSE(key.startsWith(QLatin1String("XMP-tmp"))) << key.toStdString();
}

// A program built on Exiv2 edits the IPTC text of ImageMagick's PNG and leaves the Photoshop
// text's copy as it was. A creator typed in the panel would put one record into both: the run
// names the photo and the dataset the two places differ in, and the person's edits stay.
TEST_F(MetadataWindow, ACreatorTypedForAnImageMagickPngAnotherProgramEditedLeavesItsEditsAndNamesTheDataset)
{
    const QString png = photos() + QStringLiteral("im.png");
    korv::test::makeImageMagickCopyWithTwoKeywords(png);
    // The Exiv2 program changes these three datasets in the PNG's IPTC text only; the Photoshop
    // text keeps ImageMagick's values.
    korv::test::setIptcAsExiv2Program(png, {{QStringLiteral("Iptc.Application2.Keywords"), {QStringLiteral("boat")}},
                                            {QStringLiteral("Iptc.Application2.Caption"), {QStringLiteral("Boats")}},
                                            {QStringLiteral("Iptc.Application2.ObjectName"), {QStringLiteral("Harb")}}});
    // The whole file's checksum: a refused write must leave every byte, not only the IPTC.
    const QString before = sha256(png);
    addWithButton({png});
    chooseMetadata();
    type(meta().tfIPTCCreator, QStringLiteral("Ann Vos"));
    click(gui().btnProcessPhotos);

    // The run does not count the photo as written; the alert names it and Caption, the first
    // dataset found to differ.
    EXPECT_NE(runSummary(), "Comment and IPTC written into 1 photo in place");
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(gui().tfHTMLAlertInfo->text().contains(
        png + ": its metadata was not changed: its IPTC Caption differs between the PNG's IPTC text and the PNG's "
              "Photoshop text, and one of them would be lost"))
        << gui().tfHTMLAlertInfo->text().toStdString();
    EXPECT_EQ(sha256(png), before);
    const QJsonObject tags = korv::test::exiftoolReadEveryGroup(png);
    // The other program's edits, read back from the IPTC group, are all still there.
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harb");
    EXPECT_EQ(tags.value("IPTC:Keywords").toString(), "boat");
    EXPECT_EQ(tags.value("IPTC:Caption-Abstract").toString(), "Boats");
}

// A comment typed for such a PNG sets no IPTC dataset: it is written, and both IPTC places stay
// as the other program left them.
TEST_F(MetadataWindow, ACommentTypedForAnImageMagickPngAnotherProgramEditedIsWrittenAndLeavesItsIptcAsItWas)
{
    const QString png = photos() + QStringLiteral("im.png");
    korv::test::makeImageMagickCopyWithTwoKeywords(png);
    korv::test::setIptcAsExiv2Program(png, {{QStringLiteral("Iptc.Application2.Keywords"), {QStringLiteral("boat")}},
                                            {QStringLiteral("Iptc.Application2.Caption"), {QStringLiteral("Boats")}},
                                            {QStringLiteral("Iptc.Application2.ObjectName"), {QStringLiteral("Harb")}}});
    // Every group before the run, so each IPTC dataset can be compared with itself afterwards.
    const QJsonObject before = korv::test::exiftoolReadEveryGroup(png);
    addWithButton({png});
    chooseMetadata();
    type(meta().tfExifUserComment, QStringLiteral("Trip"));
    korv::test::LogCapture log;
    click(gui().btnProcessPhotos);

    // Only EXIF is changed, so the two IPTC places that disagree are no reason to refuse.
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 1 photo in place");
    EXPECT_NE(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    const QJsonObject after = korv::test::exiftoolReadEveryGroup(png);
    EXPECT_EQ(after.value("ExifIFD:UserComment").toString(), "Trip");
    // Six datasets in both groups must be exactly as they were before the run.
    for (const QString& group : {QStringLiteral("IPTC:"), QStringLiteral("IPTC2:")})
        for (const char* dataset : {"ObjectName", "Keywords", "Caption-Abstract", "By-line", "City", "Contact"})
            EXPECT_EQ(after.value(group + QLatin1String(dataset)), before.value(group + QLatin1String(dataset)))
                << (group + QLatin1String(dataset)).toStdString();
    // One place as ImageMagick wrote it, the other as the other program left it.
    EXPECT_EQ(QSet<QString>({after.value("IPTC:ObjectName").toString(), after.value("IPTC2:ObjectName").toString()}),
              QSet<QString>({QStringLiteral("Harbour"), QStringLiteral("Harb")}));
}

}  // namespace
