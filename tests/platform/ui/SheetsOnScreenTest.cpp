// Sheets and questions with a tall text, on a small screen under a real window manager: each lies
// wholly within the screen with the frame the window manager puts around it, once the window
// manager has placed and framed it.
#include "platform/ui/Alerts.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/Question.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

using namespace korv::platform;

namespace {

// A destination of 3,880 characters, as deep folders make it.
QString deepFolder()
{
    QString path;
    for (int i = 0; path.size() < 3880 - 251; ++i)
        path += QLatin1Char('/') + QString(250, QLatin1Char('a' + i % 26));
    return path + QLatin1Char('/') + QString(3880 - path.size() - 1, QLatin1Char('z'));
}

QString tallText()
{
    return QStringLiteral("1 file in %1/ already has the name of one of this run's outputs.\r\rKeep both gives the "
                          "outputs the next free names. Replace writes over the files that are there.")
        .arg(deepFolder());
}

QDialog* shownSheet(QWidget& window)
{
    for (QDialog* sheet : window.findChildren<QDialog*>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

// Where the sheet lies with its frame, as the window manager last told it. A widget's own frame
// geometry takes up a new frame only when the widget is next moved or resized, and the window
// manager may tell the frame after it has placed the sheet.
QRect framedPlace(const QWidget* sheet)
{
    const QWindow* handle = sheet->windowHandle();
    return handle ? handle->frameGeometry() : sheet->frameGeometry();
}

// Waits until the window manager has framed the sheet and it has stayed where it is for a moment;
// answers whether it did.
bool settled(QDialog* sheet)
{
    QRect last;
    QElapsedTimer still;
    QElapsedTimer waiting;
    waiting.start();
    while (waiting.elapsed() < 20000) {
        const QRect now = framedPlace(sheet);
        if (now == sheet->geometry() || now != last) {
            last = now;
            still.start();
        } else if (still.elapsed() > 1000) {
            return true;
        }
        QTest::qWait(50);
    }
    return false;
}

void expectWithinTheScreen(QDialog* sheet)
{
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settled(sheet)) << "the window manager did not frame the sheet, or it did not settle";
    const QRect room = sheet->screen()->availableGeometry();
    const QRect framed = framedPlace(sheet);
    EXPECT_TRUE(room.contains(framed)) << "screen " << room.width() << "x" << room.height() << ", sheet with frame "
                                       << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                       << framed.height();
    // Its buttons lie on the screen, where they can be clicked.
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        EXPECT_TRUE(room.contains(QRect(button->mapToGlobal(QPoint()), button->size())))
            << button->text().toStdString();
}

// A sheet laid out as the forms' alert sheets are.
QDialog* formSheet(QWidget* window, SheetTexts& parts)
{
    auto* sheet = new QDialog(window);
    auto* content = new QWidget;
    auto* texts = new QVBoxLayout(content);
    parts = {sheet, new QLabel, new QLabel};
    for (QLabel* label : {parts.title, parts.message}) {
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(scroll);
    auto* close = new QPushButton(QStringLiteral("Close"));
    layout->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, sheet, &QDialog::accept);
    return sheet;
}

class SheetsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("KORV_WINDOW_MANAGER"))
            GTEST_SKIP() << "runs on the display tests/support/under-window-manager makes";
        window.resize(800, 560);
        window.show();
        // A busy machine may take its time to map the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    }

    QWidget window;
};

// The Keep both / Replace / Cancel question that batch runs and the sorter ask.
TEST_F(SheetsOnScreen, AQuestionWithATallTextLiesWithinTheScreen)
{
    bool looked = false;
    QTimer::singleShot(0, &window, [&] {
        QDialog* sheet = shownSheet(window);
        expectWithinTheScreen(sheet);
        looked = true;
        if (sheet)
            sheet->reject();
    });
    const int answer = Question::ask(&window, QStringLiteral("Files are in the way."), tallText(),
                                     {{QStringLiteral("Keep both"), true, false},
                                      {QStringLiteral("Replace"), false, false},
                                      {QStringLiteral("Cancel"), false, true}});
    EXPECT_TRUE(looked);
    EXPECT_EQ(answer, 2);
}

TEST_F(SheetsOnScreen, AlertsAndAWindowsOwnSheetWithATallTextLieWithinTheScreen)
{
    const std::shared_ptr<AlertSink> previous = Alerts::setSink(nullptr);
    Alerts::show(&window, QStringLiteral("Some photos were not processed."), tallText());
    QDialog* alert = shownSheet(window);
    expectWithinTheScreen(alert);
    if (alert)
        alert->accept();
    Alerts::setSink(previous);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownSheet(window); }));

    SheetTexts parts;
    QDialog* sheet = formSheet(&window, parts);
    AnswerSheet::show(parts, &window, QStringLiteral("The gallery is incomplete."), tallText());
    expectWithinTheScreen(sheet);
    sheet->accept();
}

// Where a question of these texts lies once the window manager has framed it.
QRect framedQuestion(QWidget& window, const QString& title, const QString& message)
{
    QRect framed;
    QTimer::singleShot(0, &window, [&] {
        QDialog* sheet = shownSheet(window);
        if (!sheet)
            return;
        if (settled(sheet))
            framed = framedPlace(sheet);
        sheet->reject();
    });
    Question::ask(&window, title, message, {{QStringLiteral("OK"), true, true}});
    return framed;
}

// Alerts and a window's own sheets come over their window, where its questions come: the window
// placed away from the screen's corner, each lies where a question of the same texts lies, every
// time it is shown, an alert right after a question included.
TEST_F(SheetsOnScreen, AlertsAndSheetsLieOverTheirWindowAsQuestionsDo)
{
    window.resize(520, 360);
    const QRect room = window.screen()->availableGeometry();
    window.move(room.right() - 560 - window.frameGeometry().width() + window.width(), room.top() + 120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().left() > room.left() + 200; }, 5000));
    const QString title = QStringLiteral("Some photos were not processed.");
    const QString message = QStringLiteral("photo010.jpg: damaged file");
    QRect question;
    QList<std::pair<QString, QRect>> shown;

    const std::shared_ptr<AlertSink> previous = Alerts::setSink(nullptr);
    for (int round = 1; round <= 3; ++round) {
        question = framedQuestion(window, title, message);
        ASSERT_FALSE(question.isEmpty()) << "the window manager did not frame the question";
        Alerts::show(&window, title, message);
        QDialog* alert = shownSheet(window);
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(settled(alert));
        shown.append({QStringLiteral("alert %1").arg(round), framedPlace(alert)});
        alert->accept();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shownSheet(window); }));
    }
    Alerts::setSink(previous);
    const QRect over = window.frameGeometry();
    ASSERT_TRUE(over.intersects(question));

    // The forms' alert sheet, a window of its own with the place its form gives it, shown twice.
    SheetTexts parts;
    QDialog* sheet = formSheet(nullptr, parts);
    sheet->setGeometry(0, 0, 420, 180);
    for (int round = 1; round <= 2; ++round) {
        AnswerSheet::show(parts, &window, title, message);
        ASSERT_TRUE(settled(sheet));
        shown.append({QStringLiteral("form sheet %1").arg(round), framedPlace(sheet)});
        sheet->accept();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }));
    }

    for (const auto& [name, place] : shown) {
        EXPECT_TRUE(over.contains(place.center())) << name.toStdString() << " at " << place.x() << "," << place.y();
        EXPECT_LE(std::abs(place.center().x() - question.center().x()), 2)
            << name.toStdString() << " at " << place.x() << ", question at " << question.x();
        // Centred as a question is, the frame's title bar aside.
        EXPECT_LE(std::abs(place.center().y() - question.center().y()), 30)
            << name.toStdString() << " at " << place.y() << ", question at " << question.y();
    }
}

}  // namespace
