/*
 * Tests the window-modal sheet helpers, the alert sinks and the question sheet using real widgets.
 * Sheets::begin attaches a dialog to a parent window and returns without waiting. Sheets::end
 * closes it and runs the completion given at begin just once. SheetAlertSink keeps a queue of
 * alerts for each window, so only one AnswerSheet is visible per window; the tests close it by
 * clicking or pressing keys and then wait for the next one. Alerts sends through a global sink
 * that the capture test swaps and then restores. Question::ask runs its own loop, so each answer
 * comes from a zero-delay timer posted before the call.
 */
#include "platform/ui/Alerts.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/Question.h"
#include "platform/ui/Sheets.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korv::platform;

namespace {

// Counts only visible sheets, so a sheet that has closed but has not yet been deleted is not taken
// for the one that is up.
QList<AnswerSheet*> visibleBoxes(QWidget& window)
{
    QList<AnswerSheet*> result;
    for (AnswerSheet* box : window.findChildren<AnswerSheet*>()) {
        if (box->isVisible())
            result << box;
    }
    return result;
}

// The message is the second text passed to showAlert, shown below the title.
QString informativeText(AnswerSheet* box) { return box->message(); }

}  // namespace

TEST(Sheets, BeginReturnsAtOnceAndCompletesOnce)
{
    QWidget window;
    window.show();
    auto* sheet = new QDialog;
    QList<int> results;
    // begin returns true before any result exists, and it stores the completion until end is
    // called.
    EXPECT_TRUE(Sheets::begin(sheet, &window, [&results](int result) { results << result; }));
    EXPECT_TRUE(Sheets::isShown(sheet));
    // begin reparents the dialog to the window and makes it window-modal, which is what turns it
    // into a sheet of that window.
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(results.isEmpty());

    // A sheet that is shown cannot begin again.
    EXPECT_FALSE(Sheets::begin(sheet, &window, [&results](int) { results << -99; }));

    // end runs the stored completion with the code 7 and then drops it, so a later end cannot run
    // it again.
    Sheets::end(sheet, 7);
    EXPECT_FALSE(Sheets::isShown(sheet));
    EXPECT_EQ(results, QList<int>{7});

    // The sheet can be shown again; the earlier completion does not run a second time.
    EXPECT_TRUE(Sheets::begin(sheet, &window, [&results](int result) { results << 100 + result; }));
    // QDialog::Accepted is 1, so the second completion appends 100 + 1 = 101 and the first one
    // does not run.
    Sheets::end(sheet, QDialog::Accepted);
    EXPECT_EQ(results, (QList<int>{7, 101}));
    // end on a sheet that is not shown is ignored, so the list keeps its two entries.
    Sheets::end(sheet, 5);  // not shown: nothing happens
    EXPECT_EQ(results.size(), 2);

    // A null dialog is refused by begin and is reported as not shown.
    EXPECT_FALSE(Sheets::begin(nullptr, &window));
    EXPECT_FALSE(Sheets::isShown(nullptr));
}

TEST(Sheets, RunModalAnswersTheResult)
{
    // A null dialog answers -1 without running anything.
    EXPECT_EQ(Sheets::runModal(nullptr), -1);
    QDialog panel;
    // The timer fires inside the dialog's own event loop, so done(3) ends it and runModal returns
    // 3. The panel is the timer's context, so the call is dropped if the panel goes away first.
    QTimer::singleShot(0, &panel, [&panel] { panel.done(3); });
    EXPECT_EQ(Sheets::runModal(&panel), 3);
}

// An alert that comes while another is up waits until that one is read: every alert reaches the
// person, in the order they came, each with its own icon.
TEST(Alerts, ASecondAlertWaitsUntilTheShownOneIsRead)
{
    QWidget window;
    window.show();
    auto* child = new QWidget(&window);
    SheetAlertSink sink;

    // The alert is given for a child, yet it is found under the top-level window and reported by
    // shownAlert for that window.
    sink.showAlert(child, QStringLiteral("Missing destination."), QStringLiteral("Choose a folder."),
                   AlertKind::Information);
    QList<AnswerSheet*> boxes = visibleBoxes(window);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->windowModality(), Qt::WindowModal);
    EXPECT_EQ(boxes[0]->title(), QStringLiteral("Missing destination."));
    EXPECT_EQ(informativeText(boxes[0]), QStringLiteral("Choose a folder."));
    EXPECT_EQ(sink.shownAlert(&window), boxes[0]);

    // These two arrive while the first alert is up, so they are queued and the first one stays the
    // only visible sheet.
    sink.showAlert(&window, QStringLiteral("<b>Failed</b>"), QStringLiteral("photo <2>.jpg"), AlertKind::Warning);
    sink.showAlert(&window, QStringLiteral("Third"), QString(), AlertKind::Warning);
    boxes = visibleBoxes(window);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->title(), QStringLiteral("Missing destination."));
    EXPECT_EQ(boxes[0]->kind(), AlertKind::Information);

    // Once the person closes it, the next one drops down.
    QTest::mouseClick(boxes[0]->buttons().first(), Qt::LeftButton);
    // The next sheet appears through the event loop after the click, not at once, so the test
    // waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleBoxes(window).size() == 1; }));
    boxes = visibleBoxes(window);
    EXPECT_EQ(boxes[0]->title(), QStringLiteral("<b>Failed</b>"));
    // The title held markup, and both labels show it as literal text.
    EXPECT_EQ(boxes[0]->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(boxes[0]->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(informativeText(boxes[0]), QStringLiteral("photo <2>.jpg"));
    EXPECT_EQ(boxes[0]->kind(), AlertKind::Warning);
    EXPECT_EQ(sink.shownAlert(&window), boxes[0]);

    QTest::keyClick(boxes[0], Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleBoxes(window).size() == 1; }));
    EXPECT_EQ(visibleBoxes(window)[0]->title(), QStringLiteral("Third"));
    visibleBoxes(window)[0]->accept();
    // Flushing posted events and then deferred deletes removes the accepted sheet, after which
    // shownAlert answers null.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sink.shownAlert(&window), nullptr);
    EXPECT_TRUE(visibleBoxes(window).isEmpty());

    // With none up, an alert drops down at once.
    sink.showAlert(&window, QStringLiteral("Again"), QString(), AlertKind::Warning);
    boxes = visibleBoxes(window);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->title(), QStringLiteral("Again"));
}

// Each window has its own queue, so an alert on the second window shows at once even while the
// first window has one up.
TEST(Alerts, AlertsOnDifferentWindowsAreSeparate)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    SheetAlertSink sink;
    sink.showAlert(&first, QStringLiteral("one"), QString(), AlertKind::Warning);
    sink.showAlert(&second, QStringLiteral("two"), QString(), AlertKind::Warning);
    ASSERT_EQ(visibleBoxes(first).size(), 1);
    ASSERT_EQ(visibleBoxes(second).size(), 1);
    EXPECT_EQ(visibleBoxes(first)[0]->title(), QStringLiteral("one"));
}

TEST(Alerts, ACapturingSinkTakesTheAlerts)
{
    QWidget window;
    auto recorder = std::make_shared<RecordingAlertSink>();
    // setSink returns the sink it replaces. That sink is restored before any ASSERT can end the
    // test, so a failure cannot leave the recorder installed for later tests.
    const std::shared_ptr<AlertSink> previous = Alerts::setSink(recorder);
    Alerts::show(&window, QStringLiteral("No photos to process."), QStringLiteral("Add photos first."));
    // A null window is recorded like any other.
    Alerts::show(nullptr, QStringLiteral("Second"), QString());
    EXPECT_EQ(&Alerts::sink(), recorder.get());
    Alerts::setSink(previous);

    ASSERT_EQ(recorder->alerts().size(), 2);
    EXPECT_EQ(recorder->alerts()[0].window, &window);
    EXPECT_EQ(recorder->alerts()[0].title, QStringLiteral("No photos to process."));
    EXPECT_EQ(recorder->alerts()[0].message, QStringLiteral("Add photos first."));
    EXPECT_EQ(recorder->alerts()[1].title, QStringLiteral("Second"));
    // The recorder takes the alerts in place of the sheets, so no AnswerSheet is created.
    EXPECT_TRUE(window.findChildren<AnswerSheet*>().isEmpty());

    // A null sink restores the sheets.
    const std::shared_ptr<AlertSink> restored = Alerts::setSink(nullptr);
    EXPECT_NE(dynamic_cast<SheetAlertSink*>(&Alerts::sink()), nullptr);
    Alerts::setSink(restored);
}

// A question waits for its answer on a sheet of the window: a click answers that button, Return
// the default, Escape the cancelling one; texts from outside are never read as markup.
TEST(Sheets, AQuestionAnswersTheButtonThePersonChose)
{
    QWidget window;
    window.show();
    // In these answers, the one whose second field is true is picked by Return, and the one whose
    // third field is true is picked by Escape.
    const QList<Question::Answer> answers{{QStringLiteral("Keep both"), true, false},
                                          {QStringLiteral("Replace"), false, false},
                                          {QStringLiteral("Cancel"), false, true}};
    struct Case {
        const char* what;
        std::function<void(AnswerSheet*)> answer;
        // This is the index in answers that ask should return.
        int expected;
    };
    const Case cases[] = {
        {"a click on Replace",
         [](AnswerSheet* box) {
             for (QAbstractButton* button : box->buttons())
                 if (button->text() == QLatin1String("Replace"))
                     QTest::mouseClick(button, Qt::LeftButton);
         },
         1},
        {"Return", [](AnswerSheet* box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
        {"Escape", [](AnswerSheet* box) { QTest::keyClick(box, Qt::Key_Escape); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        Qt::WindowModality modality = Qt::NonModal;
        // This timer is posted before ask starts and runs inside ask's loop. An ASSERT in this
        // lambda leaves only the lambda, so the title and modality are copied out and checked
        // after ask returns.
        QTimer::singleShot(0, &window, [&] {
            const QList<AnswerSheet*> boxes = visibleBoxes(window);
            ASSERT_EQ(boxes.size(), 1);
            text = boxes.first()->title();
            modality = boxes.first()->windowModality();
            EXPECT_EQ(boxes.first()->titleLabel()->textFormat(), Qt::PlainText);
            c.answer(boxes.first());
        });
        EXPECT_EQ(Question::ask(&window, QStringLiteral("<b>2</b> files"), QStringLiteral("Why"), answers), c.expected);
        EXPECT_EQ(text, "<b>2</b> files");
        EXPECT_EQ(modality, Qt::WindowModal);
        // Once answered, the question's sheet is no longer visible.
        EXPECT_TRUE(visibleBoxes(window).isEmpty());
    }
}
