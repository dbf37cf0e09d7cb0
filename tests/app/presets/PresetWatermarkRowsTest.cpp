// The text and image watermark rows: the controls that follow a value, the text view, what
// neither row keeps, and the watermark file that a row names.
#include "PresetRowTables.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NotificationCenter.h"
#include "presets/PresetValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <limits>

using korv::test::RowTablesWindow;
using namespace korv::platform;

namespace {

class PresetWatermarkRows : public RowTablesWindow {
protected:
    void SetUp() override
    {
        RowTablesWindow::SetUp();
        launch();
    }
    QLabel* view() { return qobject_cast<QLabel*>(control("iwWaterMarkImage")); }
};

TEST_F(PresetWatermarkRows, ShadowAndEffectRuleTheirDependents)
{
    struct Shadow {
        const char* state;
        bool enabled;
    };
    for (const Shadow& c : {Shadow{"0", false}, Shadow{"1", true}, Shadow{"-1", true}, Shadow{"0", false}}) {
        presets().loadTextWMValuesFromDB(row({{18, QLatin1String(c.state)}}));
        for (const char* name : {"tfTextShadowXOffset", "tfTextShadowYOffset", "tfTextShadowRadius", "cwShadowColor"})
            EXPECT_EQ(isEnabled(control(name)), c.enabled) << c.state << ' ' << name;
    }
    for (int effect = 0; effect <= 8; ++effect) {
        presets().loadTextWMValuesFromDB(row({{28, QString::number(effect)}}));
        EXPECT_EQ(isHidden(control("cwEmbossColor")), effect != 6) << effect;
    }
}

// A stored font, from before or now: none (saved from an empty field, which a run fills with the
// default family) selects the default family whatever the field shows, a listed family selects
// that entry, any other name shows in the field.
TEST_F(PresetWatermarkRows, AStoredFontSelectsItsEntryOrShowsInTheField)
{
    auto* fonts = qobject_cast<QComboBox*>(control("cbWatermarkFont"));
    ASSERT_TRUE(fonts && fonts->isEditable());
    const int serif = fonts->findText(QStringLiteral("DejaVu Serif"));
    ASSERT_GE(serif, 0);
    const int sans = fonts->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(sans, 0);
    const struct {
        const char* stored;
        const char* shown;
        int entry;
    } cases[] = {{"", "DejaVu Sans", sans}, {"DejaVu Serif", "DejaVu Serif", serif},
                 {"Korvalume Gone Sans", "Korvalume Gone Sans", 0}};
    for (const char* before : {"DejaVu Sans Mono", ""}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.stored) + " over " + before);
            fonts->setCurrentIndex(0);
            fonts->lineEdit()->setText(QLatin1String(before));
            presets().loadTextWMValuesFromDB(row({{27, QLatin1String(c.stored)}}));
            EXPECT_EQ(fonts->currentText(), QLatin1String(c.shown));
            EXPECT_EQ(fonts->currentIndex(), c.entry);
        }
    }
}

TEST_F(PresetWatermarkRows, TheTextComesBackPlainAndWhite)
{
    auto* textView = qobject_cast<QPlainTextEdit*>(control("tvWaterMarkText"));
    ASSERT_NE(textView, nullptr);
    setTextColor(textView, QColor(Qt::red));
    textView->setPlainText(QStringLiteral("before"));
    presets().loadTextWMValuesFromDB(row({{25, QStringLiteral("Line one\nline <[IMGW]>")}}));
    EXPECT_EQ(textView->toPlainText(), QStringLiteral("Line one\nline <[IMGW]>"));
    EXPECT_EQ(textColor(textView), QColor(Qt::white));
}

TEST_F(PresetWatermarkRows, NumberLikeTextsComeBackExactAndActionsAreAppended)
{
    text("tvWaterMarkText", QStringLiteral("007"));
    text("tfLeading", QStringLiteral("1.50"));
    nib->renameActions.removeAllObjects();
    for (const char* value : {"a", "b"})
        nib->renameActions.addObject(
            {{QStringLiteral("cActions"),
              korv::services::CActions::entry(QStringLiteral("n"), korv::services::CActions::kImportedFiller,
                                              korv::services::CActions::record(QStringLiteral("Prefix"), {value}))}});
    const Row stored = saveAndRead(&cPresetManager::addTextWMValuesToDB);
    EXPECT_EQ(stored.value("StrField25"), "007");
    EXPECT_EQ(stored.value("StrField22"), "1.50");

    text("tvWaterMarkText", QStringLiteral("x"));
    text("tfLeading", QStringLiteral("2"));
    nib->renameActions.removeAllObjects();
    nib->renameActions.addObject({{QStringLiteral("cActions"), QStringLiteral("one\t\tPrefix\tKorvalume9\tz")}});
    presets().loadTextWMValuesFromDB(stored);
    EXPECT_EQ(text("tvWaterMarkText"), "007");
    EXPECT_EQ(text("tfLeading"), "1.50");
    EXPECT_EQ(nib->renameActions.count(), 3);
}

TEST_F(PresetWatermarkRows, EachRowKeepsOnlyItsOwnSettings)
{
    // The placeholder pop-up is the text tab's, not the two-item one of the output names.
    EXPECT_EQ(numberOfItems(control("pubTWMPhotoProperties")), 18);

    text("tfWatermarkFilterSize", QStringLiteral("12"));
    setState(control("cbWMSimulationMode"), 1);
    const Row textRow = saveAndRead(&cPresetManager::addTextWMValuesToDB);
    const Row imageRow = saveAndRead(&cPresetManager::addImageWMValuesToDB);
    EXPECT_EQ(imageRow.value("StrField25"), "1");

    auto* scale = nib->form(QStringLiteral("vwWatermark"))->findChild<QObject*>(QStringLiteral("mxImageScaleProperty"));
    auto* fade = nib->form(QStringLiteral("vwWatermark"))->findChild<FloatSlider*>(QStringLiteral("sliderFadeOutValue"));
    ASSERT_TRUE(scale && fade);
    text("tfWatermarkFilterSize", QStringLiteral("30"));
    selectCellAtRow(scale, 1);
    fade->setDoubleValue(0.25);
    presets().loadImageWMValuesFromDB(imageRow);
    EXPECT_EQ(text("tfWatermarkFilterSize"), "30");
    EXPECT_EQ(selectedRow(scale), 1);
    EXPECT_EQ(fade->doubleValue(), 0.25);
    EXPECT_EQ(state(control("cbWMSimulationMode")), 0);

    setState(control("cbWMSimulationMode"), 1);
    presets().loadTextWMValuesFromDB(textRow);
    EXPECT_EQ(text("tfWatermarkFilterSize"), "12");
    EXPECT_EQ(state(control("cbWMSimulationMode")), 0);
}

TEST_F(PresetWatermarkRows, TheWatermarkFileFieldHoldsAPathOrWhatItHadBefore)
{
    const QString kept = pictureFor(1);
    const QString live = pictureFor(2);
    const QString gone = root() + QStringLiteral("/gone.png");
    QImage(4, 4, QImage::Format_RGB32).save(gone);
    const QString goneText = korv::presets::presetBookmarkString(gone);
    ASSERT_FALSE(goneText.isEmpty());
    ASSERT_TRUE(QFile::remove(gone));
    const QString notAPicture = root() + QStringLiteral("/mark.png");
    {
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some text\n");
    }
    const QString notAPictureCanonical = QFileInfo(notAPicture).canonicalFilePath();

    struct Case {
        const char* name;
        QString stored;
        QString field;      // the field afterwards
        QSize picture;      // what the view shows afterwards
        const char* alert;  // part of the alert; empty: none
    };
    const QList<Case> cases{
        {"empty column", QString(), QString(), QSize(9, 6), ""},
        {"file deleted since", goneText, kept, QSize(9, 6), "tfWaterMarkImageFilePath"},
        {"no Base64", QStringLiteral("@@not base64@@"), kept, QSize(9, 6), "tfWaterMarkImageFilePath"},
        {"text file named .png", korv::presets::presetBookmarkString(notAPicture), notAPictureCanonical, QSize(9, 6),
         "mark.png"},
        {"live picture", korv::presets::presetBookmarkString(live), live, QSize(10, 6), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text("tfWaterMarkImageFilePath", kept);
        setTextColor(control("tfWaterMarkImageFilePath"), QColor(Qt::gray));
        korv::setImage(view(), QImage(kept));
        const QString alert = applyStored("imageWM", "ImageWM", row({{13, c.stored}}));
        EXPECT_EQ(text("tfWaterMarkImageFilePath"), c.field);
        EXPECT_EQ(korv::imageOf(view()).size(), c.picture);
        EXPECT_EQ(textColor(control("tfWaterMarkImageFilePath")), QColor(Qt::white));
        if (*c.alert) {
            EXPECT_TRUE(alert.contains(QLatin1String(c.alert))) << alert.toStdString();
        } else {
            EXPECT_EQ(alert, QString());
        }
    }
}

}  // namespace

namespace {

// The text watermark set by hand on the window, kept, changed, and brought back.
class PresetWatermarkWindow : public PresetWatermarkRows {
protected:
    template <class T>
    T* watermark(const char* name)
    {
        return nib->form(QStringLiteral("vwWatermark"))->findChild<T*>(QLatin1String(name));
    }
    // Picks the colour in the well's panel by typing its HTML text.
    void pickColour(ColorWell* well, const QString& html)
    {
        ASSERT_NE(well, nullptr);
        QTest::mouseClick(well, Qt::LeftButton);
        QColorDialog* panel = well->colorDialog();
        ASSERT_TRUE(panel && panel->isVisible());
        for (QLineEdit* field : panel->findChildren<QLineEdit*>())
            if (field->text().startsWith(QLatin1Char('#'))) {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, html);
                QTest::keyClick(field, Qt::Key_Tab);
            }
        QTest::mouseClick(panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ASSERT_EQ(well->color().name(), html.toLower());
    }
    // Every control of the text row as it shows now.
    QStringList textRowShown() { return shown(korv::presets::textWatermarkLayout()); }
    // The text tab as a person fills it: the words typed, a font by the arrow keys, the colour
    // from its panel, the shadow box toggled and an effect chosen by the arrow keys. The redraw
    // that typing asks for (0.3 s after the first key) has come when the words are in, so that it
    // never lands among the steps that follow, however long a busy machine takes to it.
    void setTextMark(const QString& words, int font, const QString& colour, int effectIndex)
    {
        auto* textView = watermark<QPlainTextEdit>("tvWaterMarkText");
        auto* fonts = watermark<QComboBox>("cbFontList");
        auto* shadow = watermark<QCheckBox>("cbShadowCheck");
        auto* effect = watermark<QComboBox>("pubWatermarkTextEffect");
        ASSERT_TRUE(textView && fonts && shadow && effect && fonts->count() > font);
        // A person types into the window in front: a closed sheet hands it back to the main
        // window, which a window manager does and the offscreen platform leaves undone.
        QWidget* window = textView->window();
        window->activateWindow();
        ASSERT_TRUE(waitWithoutLimit([window] { return window->isActiveWindow(); }));
        QObject typing;
        bool redrawn = false;
        NotificationCenter::instance().addObserver(QStringLiteral("cbTextEntred"), &typing,
                                                   [&redrawn](const Notification&) { redrawn = true; });
        QTest::mouseClick(textView->viewport(), Qt::LeftButton);
        ASSERT_TRUE(textView->hasFocus());
        QTest::keyClick(textView, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(textView, words);
        ASSERT_TRUE(waitWithoutLimit([&redrawn] { return redrawn; }));
        // The font list takes typed text too: its arrow keys move through the list.
        while (fonts->currentIndex() > 0)
            QTest::keyClick(fonts, Qt::Key_Up);
        for (int i = 0; i < font; ++i)
            QTest::keyClick(fonts, Qt::Key_Down);
        pickColour(watermark<ColorWell>("cwFontColor"), colour);
        QTest::keyClick(shadow, Qt::Key_Space);
        QTest::keyClick(effect, Qt::Key_Home);
        for (int i = 0; i < effectIndex; ++i)
            QTest::keyClick(effect, Qt::Key_Down);
    }
    // Waits until done answers true, however long a busy machine takes: CTest's time limit ends
    // a test that would wait for ever.
    static bool waitWithoutLimit(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(done, std::numeric_limits<int>::max());
    }
    void showTextTab()
    {
        auto* tabs = watermark<QTabWidget>("tbvWatermarkType");
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        ASSERT_EQ(tabs->currentIndex(), 0);
    }
};

TEST_F(PresetWatermarkWindow, EveryTextWatermarkControlReadsBackAsSaved)
{
    ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("textWM"));
    auto* textView = watermark<QPlainTextEdit>("tvWaterMarkText");
    auto* fonts = watermark<QComboBox>("cbFontList");
    auto* shadow = watermark<QCheckBox>("cbShadowCheck");
    auto* effect = watermark<QComboBox>("pubWatermarkTextEffect");
    ASSERT_TRUE(textView && fonts && shadow && effect && fonts->count() > 1);
    showTextTab();
    setTextMark(QStringLiteral("Copyright <[IMGW]>"), 1, QStringLiteral("#1a2b3c"), 6);
    ASSERT_EQ(effect->currentIndex(), 6);
    ASSERT_EQ(fonts->currentIndex(), 1);
    const QStringList saved = textRowShown();
    const bool shadowOn = shadow->isChecked();

    openSheet();
    add(QStringLiteral("Signed"));
    closeSheet();
    setTextMark(QStringLiteral("Other"), 0, QStringLiteral("#ff0000"), 2);
    ASSERT_NE(textRowShown(), saved);

    // Applying asks for no preview: no control tells that it changed.
    QObject observer;
    QStringList posted;
    for (const korv::presets::PresetColumn& column : korv::presets::textWatermarkLayout().columns) {
        const QString name = QLatin1String(column.outlet) + QStringLiteral("Entred");
        NotificationCenter::instance().addObserver(name, &observer, [&posted, name](const auto&) { posted << name; });
    }
    openSheet();
    apply(0);
    closeSheet();
    EXPECT_EQ(posted, QStringList());
    EXPECT_EQ(textRowShown(), saved);
    EXPECT_EQ(shadow->isChecked(), shadowOn);
    EXPECT_EQ(isEnabled(control("tfTextShadowRadius")), shadowOn);
    EXPECT_FALSE(isHidden(control("cwEmbossColor")));
    EXPECT_EQ(textColor(textView), QColor(Qt::white));
    EXPECT_EQ(takeAlert(), QString());
}

// A font name typed into the field, an installed family with a style the list does not show,
// is kept as the field shows it: applying the preset puts it back and the run draws with it.
TEST_F(PresetWatermarkWindow, ATypedFontNameComesBackInTheFieldAndIsDrawn)
{
    const QString file = photos() + QStringLiteral("a.jpg");
    korv::test::makeCameraJpeg(file, 240, 120);
    panels->answer({file});
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 1);
    showTextTab();
    setTextMark(QStringLiteral("Mark"), 0, QStringLiteral("#ffffff"), 0);
    auto* fonts = watermark<QComboBox>("cbFontList");
    const QString typed = QStringLiteral("DejaVu Serif Bold");
    ASSERT_FALSE(korv::platform::itemTitles(fonts).contains(typed));
    QLineEdit* field = fonts->lineEdit();
    ASSERT_TRUE(field && field->isVisible());
    QApplication::setActiveWindow(field->window());
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(fonts->currentText(), typed);
    const QString a = root() + QStringLiteral("/A");
    processInto(a);
    const QStringList written = QDir(a).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QString name = QLatin1Char('/') + written.first();
    const QImage drawn(a + name);
    ASSERT_FALSE(drawn.isNull());
    openSheet();
    add(QStringLiteral("Typed"));
    closeSheet();

    setTextMark(QStringLiteral("Mark"), 1, QStringLiteral("#ffffff"), 0);
    ASSERT_NE(fonts->currentText(), typed);
    const QString c = root() + QStringLiteral("/C");
    processInto(c);
    EXPECT_NE(QImage(c + name), drawn);

    openSheet();
    apply(0);
    closeSheet();
    EXPECT_EQ(takeAlert(), QString());
    EXPECT_EQ(fonts->currentText(), typed);
    const QString b = root() + QStringLiteral("/B");
    processInto(b);
    EXPECT_EQ(QImage(b + name), drawn);
}

// A preset kept while the font field was empty draws as that run did, in the default family,
// whatever font the field holds when it is applied.
TEST_F(PresetWatermarkWindow, APresetKeptWithAnEmptyFontFieldDrawsInTheDefaultFamily)
{
    const QString file = photos() + QStringLiteral("a.jpg");
    korv::test::makeCameraJpeg(file, 240, 120);
    panels->answer({file});
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 1);
    showTextTab();
    setTextMark(QStringLiteral("Mark"), 2, QStringLiteral("#ffffff"), 0);
    auto* fonts = watermark<QComboBox>("cbFontList");
    QLineEdit* field = fonts->lineEdit();
    ASSERT_TRUE(field && field->isVisible());
    QApplication::setActiveWindow(field->window());
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(fonts->currentText(), QString());
    openSheet();
    add(QStringLiteral("No font"));
    closeSheet();
    const QString a = root() + QStringLiteral("/A");
    processInto(a);
    const QStringList written = QDir(a).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QString name = QLatin1Char('/') + written.first();
    const QImage first(a + name);
    ASSERT_FALSE(first.isNull());
    const QString chosen = fonts->currentText();
    EXPECT_EQ(chosen, QStringLiteral("DejaVu Sans"));

    setTextMark(QStringLiteral("Mark"), 2, QStringLiteral("#ffffff"), 0);
    ASSERT_NE(fonts->currentText(), chosen);
    openSheet();
    apply(0);
    closeSheet();
    EXPECT_EQ(takeAlert(), QString());
    EXPECT_EQ(fonts->currentText(), chosen);
    const QString b = root() + QStringLiteral("/B");
    processInto(b);
    EXPECT_EQ(QImage(b + name), first);
}

TEST_F(PresetWatermarkWindow, TheTextWatermarkPresetWritesTheSameFilesAgain)
{
    QStringList files;
    for (const char* name : {"a", "b"}) {
        files << photos() + QLatin1String(name) + QStringLiteral(".jpg");
        korv::test::makeCameraJpeg(files.last(), 160, 120);
    }
    panels->answer(files);
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 2);
    ASSERT_EQ(gui().pubEditPhoto->currentText(), QStringLiteral("Text & image watermark"));

    showTextTab();
    setTextMark(QStringLiteral("Copyright <[IMGW]>"), 1, QStringLiteral("#1a2b3c"), 6);
    const QString a = root() + QStringLiteral("/A");
    processInto(a);
    const QStringList written = QDir(a).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2);
    openSheet();
    add(QStringLiteral("Signed"));
    closeSheet();

    // The redraw that typing the text asked for has come before the count (setTextMark).
    setTextMark(QStringLiteral("Other"), 0, QStringLiteral("#ff0000"), 2);
    const QString c = root() + QStringLiteral("/C");
    processInto(c);
    ASSERT_EQ(QDir(c).entryList(QDir::Files, QDir::Name), written);
    EXPECT_NE(QImage(c + QLatin1Char('/') + written.first()), QImage(a + QLatin1Char('/') + written.first()));

    // A redraw asked for while the run was in progress is answered by a call queued as it ended.
    QCoreApplication::sendPostedEvents(&nib->collectionViewController, QEvent::MetaCall);
    QSignalSpy previews(&nib->collectionViewController, &cCollectionViewController::previewCalled);
    openSheet();
    apply(0);
    closeSheet();
    EXPECT_EQ(takeAlert(), QString());
    EXPECT_EQ(previews.count(), 0);

    const QString b = root() + QStringLiteral("/B");
    processInto(b);
    ASSERT_EQ(QDir(b).entryList(QDir::Files, QDir::Name), written);
    for (const QString& name : written) {
        const QImage before(a + QLatin1Char('/') + name);
        ASSERT_FALSE(before.isNull()) << name.toStdString();
        EXPECT_EQ(QImage(b + QLatin1Char('/') + name), before) << name.toStdString();
    }
}

}  // namespace
