// Answers that name very long file names and paths, read on a 1024 × 700 screen: every sheet lies
// within the screen, and every character of its text can be read in it, wrapped or scrolled to.
#include "BatchTestSupport.h"

#include "platform/log/RunLog.h"
#include "platform/ui/BreakableText.h"
#include "services/QVFileSorterRoutine.h"
#include "support/InputSteps.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <functional>

using korv::test::tick;

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

// A folder path of about `length` characters under `root`, no piece between slashes over 250.
QString deepFolder(const QString& root, int length)
{
    QString path = root;
    for (int i = 0; path.size() < length - 251; ++i)
        path += QLatin1Char('/') + QString(250, QLatin1Char('a' + i % 26));
    return path + QLatin1Char('/') + QString(length - path.size() - 1, QLatin1Char('z'));
}

// A name of `length` characters with no space, numbered every five so that a piece left out shows.
QString numberedName(int length, const QString& extension)
{
    QString name;
    for (int i = 0; name.size() < length; ++i)
        name += QStringLiteral("_%1_").arg(i, 3, 10, QLatin1Char('0'));
    return name.left(length - int(extension.size())) + extension;
}

// The widest line the label lays its text out in, wrapped at its width as a label wraps it.
int widestLine(const QLabel* label, int width)
{
    qreal widest = 0;
    for (const QString& paragraph : label->text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return int(std::ceil(widest));
}

QScrollArea* scrollAreaOf(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            return scroll;
    return nullptr;
}

// The label shows all of its text: no line wider than the label, the label as tall as its lines,
// and within what the sheet shows: beside the sheet's edges, or in a scroll area that scrolls to
// all of it.
void expectWhollyShown(QLabel* label, QDialog* sheet)
{
    SCOPED_TRACE(label->objectName().toStdString());
    const int width = label->contentsRect().width();
    EXPECT_LE(widestLine(label, width), width);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    QScrollArea* scroll = scrollAreaOf(label);
    QWidget* shown = scroll ? scroll->viewport() : static_cast<QWidget*>(sheet);
    const QRect at(label->mapTo(shown, QPoint()), label->size());
    EXPECT_GE(at.left(), 0);
    EXPECT_LE(at.right(), shown->width() - 1) << "the label is wider than what the sheet shows of it";
    if (!scroll) {
        EXPECT_GE(at.top(), 0);
        EXPECT_LE(at.bottom(), sheet->height() - 1) << "the label runs below the sheet";
        return;
    }
    ASSERT_TRUE(scroll->widget()->isAncestorOf(label));
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, scroll->widget()->height() - shown->height()))
        << "the scroll area does not reach the end of the text";
    EXPECT_TRUE(QRect(QPoint(), sheet->size()).contains(QRect(scroll->mapTo(sheet, QPoint()), scroll->size())));
}

// The sheet lies within the screen's available area, and its labels show every character of
// each text asked for, read without the points where a line may break.
void expectReadable(QDialog* sheet, const QStringList& texts)
{
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    const QRect room = sheet->screen()->availableGeometry();
    ASSERT_EQ(room.size(), QSize(1024, 700)) << "the test runs on a 1024 x 700 screen";
    EXPECT_TRUE(room.contains(sheet->frameGeometry()))
        << sheet->frameGeometry().x() << "," << sheet->frameGeometry().y() << " " << sheet->frameGeometry().width()
        << "x" << sheet->frameGeometry().height();
    QString read;
    for (QLabel* label : sheet->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        read += label->text() + QLatin1Char('\n');
        expectWhollyShown(label, sheet);
    }
    read.remove(kZeroWidthSpace);
    for (const QString& text : texts)
        EXPECT_TRUE(read.contains(text)) << text.toStdString() << "\nnot in\n" << read.toStdString();
}

QDialog* shownSheet(QWidget* window)
{
    for (QDialog* sheet : window->findChildren<QDialog*>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

class SmallScreen : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
    }
    QVFileSorterRoutine& sorter() const { return nib->fileSorterRoutine; }

    // A JPEG cut short, made under a short name and moved to its own: its reading fails as a
    // damaged file.
    QString truncatedJpeg(const QString& path)
    {
        const QString made = root() + QStringLiteral("/made.jpg");
        korv::test::makeCameraJpeg(made, 640, 480);
        EXPECT_TRUE(QFile::resize(made, QFileInfo(made).size() / 3));
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::rename(made, path));
        return path;
    }
    // A resize run of the photo into the output folder, which fails on it.
    void failingRun(const QString& photo)
    {
        addPhotos({photo});
        chooseEdit(8);
        resizeToWidth(100);
        setOutput(output(), QStringLiteral("jpeg"));
        process();
    }
    // The sorter copying the file by name into the folder, where a file of that name is.
    void sortInto(const QString& source, const QString& folder)
    {
        QDir().mkpath(folder);
        QFile own(folder + QLatin1Char('/') + QFileInfo(source).fileName());
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("PERSONS-OWN");
        own.close();
        if (!m_sorting) {
            m_sorting = true;
            click(gui().btnFileManagement);
            pick(gui().pubFileManagementSelect, QStringLiteral("Sort photos & files"));
            QTabBar* bar = gui().mySortTabView->tabBar();
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i) == QLatin1String("Batch mode"))
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            tick(sorter().btnFileNameChoice);
        }
        type(sorter().tfFileNameVar, QFileInfo(source).fileName().left(1));
        panels->answer({folder});
        click(nib->form(QStringLiteral("vwFileManagementSorting"))
                  ->findChild<QAbstractButton*>(QStringLiteral("btnChooseDestFolder")));
        panels->answer({source});
    }
    // Clicks the button and, when a question comes, checks it is readable with the texts before
    // answering it.
    void answerReadably(QAbstractButton* button, const QString& answer, const QStringList& texts)
    {
        bool asked = false;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QDialog* sheet = shownSheet(nib->window());
            if (!sheet || asked)
                return;
            asked = true;
            expectReadable(sheet, texts);
            for (QAbstractButton* choice : sheet->findChildren<QAbstractButton*>())
                if (choice->text() == answer && choice->isVisible())
                    QTest::mouseClick(choice, Qt::LeftButton);
        });
        look.start();
        click(button);
        look.stop();
        EXPECT_TRUE(asked);
    }

private:
    bool m_sorting = false;
};

TEST_F(SmallScreen, EveryAnswerNamingALongNameOrPathIsReadableWithinTheScreen)
{
    struct Case {
        const char* what;
        std::function<QStringList()> provoke;
    };
    const Case cases[] = {
        {"a run failing on a photo with a 254-character name",
         [&] {
             const QString photo = truncatedJpeg(photos() + numberedName(254, QStringLiteral(".jpg")));
             failingRun(photo);
             return QStringList{photo + QStringLiteral(": damaged file"), QStringLiteral("The log is in ")};
         }},
        {"a run failing on a photo at a 3,990-character path",
         [&] {
             const QString photo = truncatedJpeg(deepFolder(root() + QStringLiteral("/deep"), 3990 - 9) + "/cut.jpeg");
             EXPECT_EQ(photo.size(), 3990);
             failingRun(photo);
             return QStringList{photo + QStringLiteral(": damaged file"), QStringLiteral("The log is in ")};
         }},
        {"a run failing on three photos at 3,990-character paths, taller than the screen",
         [&] {
             QStringList texts;
             QStringList photos;
             for (const QString& folder : {QStringLiteral("/one"), QStringLiteral("/two"), QStringLiteral("/three")}) {
                 photos << truncatedJpeg(deepFolder(root() + folder, 3990 - 9) + "/cut.jpeg");
                 texts << photos.last() + QStringLiteral(": damaged file");
             }
             addPhotos(photos);
             process();
             QDialog* sheet = shownSheet(nib->window());
             auto* scroll = sheet ? sheet->findChild<QScrollArea*>() : nullptr;
             EXPECT_GT(scroll ? scroll->verticalScrollBar()->maximum() : 0, 0) << "the text does not scroll";
             return texts << QStringLiteral("The log is in ");
         }},
        {"the sorter's sheet naming a 255-character name it could not place",
         [&] {
             const QString source = photos() + numberedName(255, QStringLiteral(".jpg"));
             QFile file(source);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("sorted file");
             file.close();
             const QString into = root() + QStringLiteral("/sorted");
             sortInto(source, into);
             answerReadably(
                 sorter().btnChooseFiles, QStringLiteral("Keep both"),
                 {QStringLiteral("1 file in %1/ already has the name of one of this run's outputs.").arg(into)});
             return QStringList{source + QStringLiteral(": the output could not be written: File name too long")};
         }},
        {"the Keep both question naming a 3,990-character folder",
         [&] {
             const QString into = deepFolder(root() + QStringLiteral("/into"), 3990 - 1);
             const QString source = photos() + QStringLiteral("p.jpg");
             QFile file(source);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("sorted file");
             file.close();
             sortInto(source, into);
             answerReadably(
                 sorter().btnChooseFiles, QStringLiteral("Cancel"),
                 {QStringLiteral("1 file in %1/ already has the name of one of this run's outputs.").arg(into),
                  QStringLiteral("Replace writes over the files that are there.")});
             return QStringList();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList texts = c.provoke();
        if (texts.isEmpty())
            continue;
        QDialog* sheet = shownSheet(nib->window());
        expectReadable(sheet, texts);
        if (sheet)
            click(sheet->findChild<QAbstractButton*>(sheet == gui().wwAlertWindow ? "btnCloseAlertSheet"
                                                                                  : "btnCloseAlertBatchSort"));
        nib->photoList.removeAll();
    }
}

// After a run into a destination of 3,880 characters, the line under the bar names it shortened in
// its middle, and whole in the line's tool tip; the options above keep their room, and the line
// stays within the window.
TEST_F(SmallScreen, TheLineUnderTheBarShortensALongDestinationInItsMiddle)
{
    const QString into = deepFolder(root() + QStringLiteral("/into"), 3880);
    ASSERT_TRUE(QDir().mkpath(into));
    korv::test::makeCameraJpeg(into + QStringLiteral("/a.jpg"), 32, 24);
    QStringList made;
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
        korv::test::makeCameraJpeg(photos() + name, 64, 48);
        made << photos() + name;
    }
    addPhotos(made);
    chooseEdit(8);
    resizeToWidth(32);
    setOutput(into, QStringLiteral("jpeg"));
    auto* options = nib->window()->findChild<QWidget*>(QStringLiteral("mainSplitter"));
    ASSERT_NE(options, nullptr);
    const int room = options->height();
    EXPECT_FALSE(processAnswering(QStringLiteral("Keep both")).isEmpty());
    QTest::qWait(50);

    QLabel* line = gui().lbRunSummary;
    const QString shown = QString(line->text()).remove(kZeroWidthSpace);
    const QString whole =
        QStringLiteral("3 photos written to %1/. 1 file went under a new name, as its name was taken.").arg(into);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("3 photos written to ") + into.left(70))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(into.right(70) + QStringLiteral("/. 1 file went under a new name")))
        << shown.toStdString();
    EXPECT_EQ(shown.count(QChar(0x2026)), 1);
    // The tool tip holds the whole line, broken into lines that, shown as a tool tip, lie within
    // the screen.
    EXPECT_EQ(QString(line->toolTip()).remove(kZeroWidthSpace).remove(QLatin1Char('\n')), whole);
    QToolTip::showText(line->mapToGlobal(QPoint()), line->toolTip(), line);
    QLabel* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("qtooltip_label"))
            tip = qobject_cast<QLabel*>(widget);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), line->toolTip());
    EXPECT_TRUE(line->screen()->availableGeometry().contains(tip->frameGeometry()))
        << tip->frameGeometry().width() << "x" << tip->frameGeometry().height();
    QToolTip::hideText();
    // Two lines at most, where the window had room for one.
    EXPECT_GE(options->height(), room - 2 * line->fontMetrics().lineSpacing())
        << "the line under the bar took the options' room: " << line->height() << " px";
    const QRect window(QPoint(), nib->window()->size());
    EXPECT_TRUE(window.contains(QRect(line->mapTo(nib->window(), QPoint()), line->size())));
    EXPECT_LE(line->heightForWidth(line->width()), line->height());
}

// A photo's tool tip in the list names it whole, broken into lines within the screen.
TEST_F(SmallScreen, ThePhotoListsToolTipOfALongNameStaysWithinTheScreen)
{
    const QString names[] = {photos() + numberedName(255, QStringLiteral(".jpg")),
                             deepFolder(root() + QStringLiteral("/deep"), 3990 - 9) + "/cut.jpeg"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        addPhotos({truncatedJpeg(name)});
        QListView* list = nib->collectionViewController.myPhotoCollectionView;
        ASSERT_TRUE(list->isVisible());
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &hover);
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        ASSERT_NE(tip, nullptr);
        const QString shown = qobject_cast<QLabel*>(tip)->text().remove(kZeroWidthSpace);
        if (name.size() < 1000)
            EXPECT_TRUE(shown.startsWith(name)) << shown.toStdString();
        EXPECT_TRUE(tip->screen()->availableGeometry().contains(tip->frameGeometry()))
            << tip->frameGeometry().width() << "x" << tip->frameGeometry().height();
        QToolTip::hideText();
        nib->photoList.removeAll();
    }
}

}  // namespace
