// The text watermark end to end on the real window: typed, previewed live and written on every
// marked photo by "Process photos", with the run's refusals and the overlay after an in-place turn.
#include "TextWatermarkWindow.h"
#include "TwinFonts.h"

#include "app/PhotoEntryLoader.h"
#include "platform/ui/ImageView.h"

#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

using korv::test::identify;
using korv::test::TextWatermarkWindow;
using korv::test::tick;

TEST_F(TextWatermarkWindow, ProcessPhotosWritesTheTypedTextOnEveryMarkedPhoto)
{
    // Three photos of upright width 300, one lying on its side.
    const QStringList sources{camera(QStringLiteral("a.jpg"), 300, 200), camera(QStringLiteral("b.jpg"), 200, 300, 6),
                              camera(QStringLiteral("c.jpg"), 300, 240)};
    add(sources);
    choose(gui().pubEditPhoto, QStringLiteral("Text & image watermark"));
    showTab(0);
    typeText(QStringLiteral("© <[IMGW]>"));
    typeAndReturn(wm().tfFontSize, QStringLiteral("30"));
    clickSegment(wm().scWaterMarkPos, 8);
    const QString tagged = root() + QStringLiteral("/tagged");
    processInto(tagged, QStringLiteral("png"));

    ASSERT_EQ(QDir(tagged).entryList(QDir::Files, QDir::Name), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(identify(tagged + "/a.png", "%w %h"), "300 200");
    EXPECT_EQ(identify(tagged + "/b.png", "%w %h"), "300 200");
    EXPECT_EQ(identify(tagged + "/c.png", "%w %h"), "300 240");
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        const QImage written(tagged + QLatin1Char('/') + QFileInfo(source).completeBaseName() + ".png");
        const QImage photo = upright(source);
        EXPECT_EQ(quarter(written, 0, 0), quarter(photo, 0, 0));
        EXPECT_NE(quarter(written, 1, 1), quarter(photo, 1, 1));
    }
    EXPECT_EQ(alertTitle(), "");

    // The tag gives what the width typed as it stands gives: the file's own pixel width, which
    // for the photo lying on its side is its stored width.
    for (const auto& [width, names] : {std::pair{"300", QStringList{"a.png", "c.png"}},
                                       std::pair{"200", QStringList{"b.png"}}}) {
        typeText(QStringLiteral("© ") + QLatin1String(width));
        const QString literal = root() + QStringLiteral("/literal") + QLatin1String(width);
        processInto(literal, QStringLiteral("png"));
        for (const QString& name : names)
            EXPECT_EQ(QImage(literal + "/" + name), QImage(tagged + "/" + name)) << name.toStdString();
    }

    // Tiled, the text covers every quarter.
    tick(wm().cbTextPatternCheck);
    const QString tiled = root() + QStringLiteral("/tiled");
    processInto(tiled, QStringLiteral("png"));
    for (const QString& source : sources) {
        const QImage written(tiled + QLatin1Char('/') + QFileInfo(source).completeBaseName() + ".png");
        const QImage photo = upright(source);
        for (int q = 0; q < 4; ++q)
            EXPECT_NE(quarter(written, q % 2, q / 2), quarter(photo, q % 2, q / 2)) << source.toStdString() << q;
    }
}

TEST_F(TextWatermarkWindow, OutputsAreNamedAndTypedAsEveryEditsAre)
{
    const QString tif = photos() + QStringLiteral("c.tif");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("120x80"), QStringLiteral("xc:#406080"), tif});
    const QString png = photos() + QStringLiteral("b.png");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("120x80"), QStringLiteral("xc:#806040"), png});
    const QString heic = photos() + QStringLiteral("a.heic");
    korv::test::vips({QStringLiteral("copy"), png, heic});
    add({heic, tif, png, camera(QStringLiteral("one/IMG_1.jpg"), 120, 80),
         camera(QStringLiteral("two/IMG_1.jpg"), 120, 80)});
    showTab(0);
    typeText(QStringLiteral("Mark"));
    const QString jpegs = root() + QStringLiteral("/jpegs");
    processInto(jpegs, QStringLiteral("jpeg"));
    EXPECT_EQ(QDir(jpegs).entryList(QDir::Files, QDir::Name),
              (QStringList{"IMG_1.jpg", "IMG_1_2.jpg", "a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(identify(jpegs + "/c.jpg", "%m"), "JPEG");

    const QString originals = root() + QStringLiteral("/originals");
    processInto(originals, QStringLiteral("original file type"));
    EXPECT_EQ(QDir(originals).entryList(QDir::Files, QDir::Name),
              (QStringList{"IMG_1.jpg", "IMG_1_2.jpg", "a.heic", "b.png", "c.tiff"}));
    const korv::test::ToolResult loader = korv::test::runTool(
        QStringLiteral("vipsheader"), {QStringLiteral("-f"), QStringLiteral("vips-loader"), originals + "/a.heic"});
    EXPECT_EQ(QString::fromUtf8(loader.out).trimmed(), "heifload");
    EXPECT_EQ(identify(originals + "/b.png", "%m"), "PNG");
    EXPECT_EQ(identify(originals + "/c.tiff", "%m"), "TIFF");
}

TEST_F(TextWatermarkWindow, ARunRefusesAnEmptyTextOrASizeTheTextCannotTakeAndABadPhotoFailsAlone)
{
    const QString broken = photos() + QStringLiteral("b.jpg");
    add({camera(QStringLiteral("a.jpg"), 200, 150), camera(QStringLiteral("b.jpg"), 200, 150),
         camera(QStringLiteral("c.jpg"), 200, 150)});
    showTab(0);
    const QString out = root() + QStringLiteral("/out");

    const struct {
        const char* text;
        const char* size;
        const char* message;
    } refusals[] = {{"", "24", "The watermark text can't be empty."},
                    {"Mark", "20000", "Font size can't be below 0 or above 10000."},
                    {"Mark", "-3", "Font size can't be below 0 or above 10000."}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        typeText(QLatin1String(r.text));
        typeAndReturn(wm().tfFontSize, QLatin1String(r.size));
        korv::test::LogCapture log;
        processInto(out, QStringLiteral("png"));
        EXPECT_EQ(alertTitle(), "Wrong value");
        EXPECT_EQ(alertMessage(), QLatin1String(r.message));
        closeAlert();
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
        if (QLatin1String(r.text).isEmpty()) {
            EXPECT_FALSE(log.lines().filter(QStringLiteral("no watermark text")).isEmpty());
        }
    }

    // A damaged photo in the middle fails alone, named with its reason.
    QFile cut(broken);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() / 3));
    cut.close();
    typeAndReturn(wm().tfFontSize, QStringLiteral("24"));
    processInto(out, QStringLiteral("png"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"a.png", "c.png"}));
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(alertMessage().contains(broken + ": damaged file")) << alertMessage().toStdString();
}

TEST_F(TextWatermarkWindow, ALongTagValueFailsItsPhotoAsTooLongForIt)
{
    const QString photo = camera(QStringLiteral("long.jpg"), 200, 150);
    korv::test::exiftoolWrite(photo, {QStringLiteral("-UserComment=") + QString(60 * 1024, QLatin1Char('w'))});
    add({photo});
    showTab(0);
    typeText(QStringLiteral("<[IMGEUC]>"));
    typeAndReturn(wm().tfFontSize, QStringLiteral("400"));
    const QString out = root() + QStringLiteral("/out");
    processInto(out, QStringLiteral("png"));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(alertMessage().contains(photo + ": the watermark text with its placeholders filled is too long for "
                                                "this photo"))
        << alertMessage().toStdString();
}

// A text from the photo's metadata far wider than a drawing surface can be, at the bottom right.
class LongTextWindow : public TextWatermarkWindow {
protected:
    // The photo with the tag's value, the text at the size: its part on the photo is shown by the
    // live preview and drawn by the run as the preview shows it, in the rows a line takes at the
    // bottom, and the photo counts as written.
    void drawnWhereItFalls(const QString& name, QSize size, const QString& tag, const QString& text,
                           const QString& points, int lineRows)
    {
        const QString photo = camera(name, size.width(), size.height());
        korv::test::exiftoolWrite(photo, {tag});
        add({photo});
        showTab(0);
        typeText(text);
        typeAndReturn(wm().tfFontSize, points);
        clickSegment(wm().scWaterMarkPos, 8);
        tick(gui().cbShowPreview);
        const QImage shown = overlay();
        ASSERT_EQ(shown.size(), size);
        const QRect line(0, size.height() - lineRows, size.width(), lineRows);
        const QRect above(0, 0, size.width(), line.top());
        EXPECT_TRUE(inkIn(shown, line.adjusted(0, 0, -size.width() / 2, 0)));
        EXPECT_TRUE(inkIn(shown, line.adjusted(size.width() / 2, 0, 0, 0)));
        EXPECT_FALSE(inkIn(shown, above));

        const QString out = root() + QStringLiteral("/out");
        processInto(out, QStringLiteral("png"));
        EXPECT_EQ(alertTitle(), "");
        EXPECT_TRUE(runSummary().startsWith(QStringLiteral("1 photo written"))) << runSummary().toStdString();
        const QImage written = QImage(out + QLatin1Char('/') + QFileInfo(name).completeBaseName() + ".png")
                                   .convertToFormat(QImage::Format_RGB32);
        const QImage original = upright(photo);
        ASSERT_EQ(written.size(), size);
        EXPECT_NE(written.copy(line), original.copy(line));
        EXPECT_EQ(written.copy(above), original.copy(above));
        // The photo with the preview's layer over it is the photo written, to the rounding.
        QImage composed = original.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter(&composed).drawImage(0, 0, shown);
        int apart = 0;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = written.pixel(x, y);
                const QRgb b = composed.pixel(x, y);
                apart += std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3
                    || std::abs(qBlue(a) - qBlue(b)) > 3;
            }
        EXPECT_EQ(apart, 0);
    }
};

TEST_F(LongTextWindow, ACaptionOfNineteenHundredCharactersIsDrawnWhereItFallsOnThePhoto)
{
    const QString caption = QStringLiteral("Boats in the harbour at dawn ").repeated(70).left(1900);
    drawnWhereItFalls(QStringLiteral("caption.jpg"), QSize(4000, 3000), QStringLiteral("-IPTC:Caption-Abstract=") + caption,
                      QStringLiteral("<[IPTCCAP]>"), QStringLiteral("48"), 100);
}

TEST_F(LongTextWindow, AUserCommentOfThreeThousandCharactersIsDrawnWhereItFallsOnThePhoto)
{
    const QString comment = QStringLiteral("A long day on the fjord. ").repeated(120).left(3000);
    drawnWhereItFalls(QStringLiteral("comment.jpg"), QSize(640, 480), QStringLiteral("-UserComment=") + comment,
                      QStringLiteral("<[IMGEUC]>"), QStringLiteral("24"), 60);
}

TEST_F(TextWatermarkWindow, TheDefaultFormPutsTheTextInsideThePhoto)
{
    const QString photo = camera(QStringLiteral("a.jpg"), 400, 200);
    add({photo});
    showTab(0);
    typeText(QStringLiteral("Mark"));
    const QString out = root() + QStringLiteral("/out");
    processInto(out, QStringLiteral("png"));
    const QImage written = QImage(out + QStringLiteral("/a.png")).convertToFormat(QImage::Format_RGB32);
    const QImage original = upright(photo);
    // At the bottom right, clear of the right and bottom edges.
    EXPECT_NE(quarter(written, 1, 1), quarter(original, 1, 1));
    EXPECT_EQ(written.copy(390, 0, 10, 200), original.copy(390, 0, 10, 200));
    EXPECT_EQ(written.copy(0, 190, 400, 10), original.copy(0, 190, 400, 10));
}

TEST_F(TextWatermarkWindow, MetadataHoldingTagsFailsItsPhotoAloneInTheRunAndThePreview)
{
    const QString nested = camera(QStringLiteral("nested.jpg"), 320, 200);
    QStringList tags{QStringLiteral("-UserComment=") + QStringLiteral("<[IPTCCAP]>").repeated(5000),
                     QStringLiteral("-IPTC:Caption-Abstract=") + QStringLiteral("<[IPTCKEYW]>").repeated(150)};
    for (int i = 0; i < 20; ++i)
        tags << QStringLiteral("-IPTC:Keywords=<[IMGEUC]><[IPTCCAP]>");
    korv::test::exiftoolWrite(nested, tags);
    // Two copies of one photo: a tag in the comment of the first, the same text as the caption
    // of the second.
    const QString tagged = camera(QStringLiteral("tagged.jpg"), 320, 200);
    const QString literal = photos() + QStringLiteral("literal.jpg");
    ASSERT_TRUE(QFile::copy(tagged, literal));
    korv::test::exiftoolWrite(tagged, {QStringLiteral("-UserComment=<[IPTCCAP]>"),
                                       QStringLiteral("-IPTC:Caption-Abstract=Sea")});
    korv::test::exiftoolWrite(literal, {QStringLiteral("-IPTC:Caption-Abstract=<[IPTCCAP]> Sea")});
    add({nested, tagged, literal});
    showTab(0);
    typeText(QStringLiteral("<[IMGEUC]><[IPTCCAP]><[IPTCKEYW]>"));
    const QString out = root() + QStringLiteral("/out");
    korv::test::LogCapture log;
    processInto(out, QStringLiteral("png"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"literal.png", "tagged.png"}));
    // What was exceeded is the text's length, not the pixel limit.
    const QString tooLong = nested + QStringLiteral(": the watermark text with its placeholders filled is too long "
                                                    "for this photo");
    EXPECT_TRUE(alertMessage().contains(tooLong)) << alertMessage().toStdString();
    EXPECT_FALSE(alertMessage().contains(QStringLiteral("megapixel"))) << alertMessage().toStdString();
    closeAlert();

    // The live preview of the photo draws nothing and says why, naming it.
    tick(gui().cbShowPreview);
    EXPECT_TRUE(overlay().isNull());
    EXPECT_FALSE(log.lines().filter(tooLong).isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    tick(gui().cbShowPreview);

    // A value that holds a tag is drawn as that text: "<[IPTCCAP]> Sea" on both copies.
    typeText(QStringLiteral("<[IMGEUC]> <[IPTCCAP]>"));
    const QString first = root() + QStringLiteral("/first");
    processInto(first, QStringLiteral("png"));
    closeAlert();
    typeText(QStringLiteral("<[IPTCCAP]>"));
    const QString second = root() + QStringLiteral("/second");
    processInto(second, QStringLiteral("png"));
    const QImage drawn(first + QStringLiteral("/tagged.png"));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn, QImage(second + QStringLiteral("/literal.png")));
}

TEST_F(TextWatermarkWindow, TypingRedrawsTheLivePreview)
{
    add({camera(QStringLiteral("a.jpg"), 400, 200)});
    showTab(0);
    tick(gui().cbShowPreview);
    const QImage bare = overlay();
    QPlainTextEdit* view = wm().tvWaterMarkText;
    QTest::mouseClick(view->viewport(), Qt::LeftButton);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("Mark"));
    // No other control is touched: the keys alone bring the text into the preview.
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay() != bare && inkIn(overlay(), QRect(200, 100, 200, 100)); }));
    const QImage mark = overlay();
    QTest::keyClicks(view, QStringLiteral("ed"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay() != mark; }));
    EXPECT_EQ(overlay(), wm().setWatermarkTextPreview(photos() + QStringLiteral("a.jpg")).toQImage());
}

class TwinFontWindow : public TextWatermarkWindow {
protected:
    void SetUp() override
    {
        korv::test::TwinFonts::install();
        TextWatermarkWindow::SetUp();
    }
    // The process's home is shared by its tests: the next one finds no copy of these.
    void TearDown() override
    {
        TextWatermarkWindow::TearDown();
        korv::test::TwinFonts::uninstall();
    }
};

TEST_F(TwinFontWindow, AFamilyOfTwoFoundriesIsListedOnceAndDrawnAsChosen)
{
    using korv::test::TwinFonts;
    const QStringList fonts = korv::platform::itemTitles(wm().cbFontList);
    EXPECT_EQ(fonts.count(TwinFonts::kFamily), 1);
    EXPECT_TRUE(fonts.filter(QStringLiteral("[")).isEmpty()) << fonts.filter(QStringLiteral("[")).join(", ").toStdString();
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(0);
    typeText(QStringLiteral("Mark"));
    korv::test::LogCapture log;
    const QImage twin = writtenIn(TwinFonts::kFamily, QStringLiteral("twin"));
    ASSERT_FALSE(twin.isNull());
    EXPECT_EQ(twin, writtenIn(TwinFonts::kDrawnLike, QStringLiteral("like")));
    EXPECT_NE(twin, writtenIn(QStringLiteral("DejaVu Sans"), QStringLiteral("sans")));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("is not installed")).isEmpty());
}

TEST_F(TwinFontWindow, AFontGoneSinceIsDrawnWithTheDefaultFontAndNamedInTheSummary)
{
    using korv::test::TwinFonts;
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(0);
    typeText(QStringLiteral("Mark"));
    choose(wm().cbFontList, TwinFonts::kFamily);
    TwinFonts::remove();
    korv::test::LogCapture log;
    processInto(root() + QStringLiteral("/gone"), QStringLiteral("png"));
    EXPECT_EQ(log.lines().filter(QStringLiteral("is not installed")),
              QStringList{QStringLiteral("The font \"Korvalume Twin\" is not installed: the watermark is drawn with "
                                         "DejaVu Sans.")});
    EXPECT_TRUE(runSummary().endsWith(QStringLiteral(
        "The font \u201cKorvalume Twin\u201d is not installed: the watermark was drawn with DejaVu Sans.")))
        << runSummary().toStdString();
    EXPECT_EQ(QImage(root() + QStringLiteral("/gone/a.png")), writtenIn(QStringLiteral("DejaVu Sans"), QStringLiteral("sans")));
}

TEST_F(TextWatermarkWindow, TheLivePreviewShowsTheTextAloneAndFollowsTheLastChange)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(0);
    tick(gui().cbShowPreview);
    typeText(QStringLiteral("Mark"));
    typeAndReturn(wm().tfFontSize, QStringLiteral("30"));
    clickSegment(wm().scWaterMarkPos, 8);
    QImage shown = overlay();
    ASSERT_EQ(shown.size(), QSize(300, 200));
    EXPECT_FALSE(inkIn(shown, QRect(0, 0, 150, 100)));
    EXPECT_TRUE(inkIn(shown, QRect(150, 100, 150, 100)));

    // The file-name tag shows the photo's own name: the preview renames nothing.
    typeText(QStringLiteral("<[IMGFN]>"));
    clickSegment(wm().scWaterMarkPos, 8);
    const QImage tagged = overlay();
    EXPECT_TRUE(inkIn(tagged, QRect(150, 100, 150, 100)));
    typeText(QStringLiteral("a.jpg"));
    clickSegment(wm().scWaterMarkPos, 8);
    EXPECT_EQ(overlay(), tagged);

    // A click that comes while the preview is drawing is drawn once, after it, as it left the panel.
    bool clicked = false;
    QObject guard;
    QObject::connect(&nib->collectionViewController, &cCollectionViewController::previewCalled, &guard, [&] {
        if (clicked)
            return;
        clicked = true;
        QTimer::singleShot(0, &guard, [this] { clickSegment(wm().scWaterMarkPos, 0); });
    });
    clickSegment(wm().scWaterMarkPos, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(korv::platform::selectedSegment(wm().scWaterMarkPos), 0);
    shown = overlay();
    // The text stands in the top-left corner, nowhere else.
    EXPECT_TRUE(inkIn(shown, QRect(0, 0, 150, 100)));
    EXPECT_FALSE(inkIn(shown, QRect(150, 0, 150, 200)));
    EXPECT_FALSE(inkIn(shown, QRect(0, 100, 300, 100)));
}

// A heavy text is drawn off the window's thread: the click returns with the earlier picture still
// shown, the window's loop runs while the text is drawn (a timer fires), a newer change takes the
// place of one not yet drawn, and the newest settings' picture is shown in the end.
TEST_F(TextWatermarkWindow, AHeavyPreviewIsDrawnWhileTheWindowGoesOnAndTheNewestIsShown)
{
    add({camera(QStringLiteral("a.jpg"), 1600, 1200)});
    showTab(0);
    tick(gui().cbShowPreview);
    typeText(QStringLiteral("Mark"));
    typeAndReturn(wm().tfFontSize, QStringLiteral("600"));
    typeAndReturn(wm().tfWMAngle, QStringLiteral("45"));
    choose(wm().pubWatermarkTextEffect, QStringLiteral("Embossed in colour"));
    const QImage before = overlay();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(inkIn(before, before.rect()));

    cCollectionViewController& browser = nib->collectionViewController;
    clickSegment(wm().scWaterMarkPos, 4);
    EXPECT_TRUE(browser.previewBeingDrawn());
    EXPECT_EQ(korv::imageOf(browser.myTemplateOverlayPreview), before);
    bool firedWhileDrawing = false;
    QTimer::singleShot(0, &browser, [&] { firedWhileDrawing = browser.previewBeingDrawn(); });
    // Clicked before the first is drawn: only this one is shown.
    clickSegment(wm().scWaterMarkPos, 0);
    const QImage shown = overlay();
    EXPECT_TRUE(firedWhileDrawing);
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, wm().setWatermarkTextPreview(photos() + QStringLiteral("a.jpg")).toQImage());
    EXPECT_EQ(korv::platform::selectedSegment(wm().scWaterMarkPos), 0);
}

// Typing, changing options and switching photos never read a photo on the window's thread: the
// photo shown is read beside the window, once, and kept while it stays selected.
TEST_F(TextWatermarkWindow, TypingChangingOptionsAndSwitchingPhotosNeverReadAPhotoOnTheWindowsThread)
{
    add({camera(QStringLiteral("a.jpg"), 1600, 1200), camera(QStringLiteral("b.jpg"), 900, 1200)});
    showTab(0);
    tick(gui().cbShowPreview);
    typeText(QStringLiteral("Mark"));
    overlay();

    std::mutex lock;
    QStringList reads;
    QStringList windowReads;
    korv::watchUprightPictureReads([&](const QString& path) {
        const std::lock_guard<std::mutex> guard(lock);
        reads << QFileInfo(path).fileName();
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            windowReads << QFileInfo(path).fileName();
    });
    const auto readsSoFar = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        return std::pair{reads, windowReads};
    };
    QPlainTextEdit* view = wm().tvWaterMarkText;
    for (const QString& more : {QStringLiteral("ed"), QStringLiteral(" by"), QStringLiteral(" me")}) {
        const QImage before = overlay();
        QTest::keyClicks(view, more);
        EXPECT_TRUE(QTest::qWaitFor([&] { return overlay() != before; }));
    }
    typeAndReturn(wm().tfFontSize, QStringLiteral("40"));
    clickSegment(wm().scWaterMarkPos, 0);
    overlay();
    EXPECT_EQ(readsSoFar(), std::pair(QStringList(), QStringList()));

    // Another photo clicked in the list: the click returns before it is read, and it is read once.
    cCollectionViewController& browser = nib->collectionViewController;
    QListView* list = browser.myPhotoCollectionView;
    const auto clickEntry = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    };
    clickEntry(1);
    EXPECT_TRUE(browser.previewBeingDrawn());
    overlay();
    const QImage second = korv::imageOf(browser.myTemplatePreview);
    EXPECT_GT(second.height(), second.width());
    clickEntry(0);
    overlay();
    EXPECT_LT(korv::imageOf(browser.myTemplatePreview).height(), korv::imageOf(browser.myTemplatePreview).width());
    typeText(QStringLiteral("Marked again"));
    overlay();
    korv::watchUprightPictureReads({});
    EXPECT_EQ(readsSoFar(), std::pair(QStringList{QStringLiteral("b.jpg"), QStringLiteral("a.jpg")}, QStringList()));
}

// "Process photos" clicked while the first preview is still being drawn: once the run is over the
// pane shows the selected photo and its preview.
TEST_F(TextWatermarkWindow, ARunStartedWhileTheFirstPreviewIsDrawnLeavesThePhotoAndItsPreviewShown)
{
    const QString photo = camera(QStringLiteral("a.jpg"), 1600, 1200);
    add({photo});
    showTab(0);
    typeText(QStringLiteral("Mark"));
    typeAndReturn(wm().tfFontSize, QStringLiteral("600"));
    typeAndReturn(wm().tfWMAngle, QStringLiteral("45"));
    choose(wm().pubWatermarkTextEffect, QStringLiteral("Embossed in colour"));
    tick(gui().cbShowPreview);
    cCollectionViewController& browser = nib->collectionViewController;
    ASSERT_TRUE(browser.previewBeingDrawn());
    processInto(root() + QStringLiteral("/out"), QStringLiteral("png"));
    ASSERT_TRUE(QFile::exists(root() + QStringLiteral("/out/a.png")));
    EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    const QImage shown = overlay();
    EXPECT_EQ(shown, wm().setWatermarkTextPreview(photo).toQImage());
    const QImage base = korv::imageOf(browser.myTemplatePreview);
    EXPECT_EQ(base, korv::uprightPicture(photo, korv::pictureRoomOf(browser.myTemplatePreview)));
}

TEST_F(TextWatermarkWindow, TurningThePhotoRedrawsTheWatermarkOverlayWhateverFunctionIsChosen)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(0);
    typeText(QStringLiteral("Mark"));
    // Resize offers no live preview: the crop box is another function's overlay.
    choose(gui().pubEditPhoto, QStringLiteral("Crop"));
    tick(gui().cbShowPreview);
    ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    const QImage cropBox = overlay();
    click(nib->collectionViewController.btnRotateRight);
    // The text layer of the turned photo, not the crop box.
    const QImage turned = overlay();
    EXPECT_EQ(turned.size(), QSize(200, 300));
    EXPECT_NE(turned, cropBox);
    EXPECT_EQ(turned, wm().setWatermarkTextPreview(photos() + QStringLiteral("a.jpg")).toQImage());

    tick(gui().cbShowPreview);
    ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 0);
    const QImage before = overlay();
    click(nib->collectionViewController.btnRotateRight);
    EXPECT_EQ(overlay(), before);
}

}  // namespace
