// A window's own sheet (a form's dialog with a title and a message in a scroll area) shows the
// answers given to it one after another, never one over another, and bounds what it lays out.
#include "platform/ui/AnswerSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

// A sheet laid out as the forms' alert sheets are.
struct FormSheet {
    explicit FormSheet(QWidget* window)
        : sheet(new QDialog(window))
        , title(new QLabel)
        , message(new QLabel)
        , close(new QPushButton(QStringLiteral("Close")))
    {
        auto* content = new QWidget;
        auto* texts = new QVBoxLayout(content);
        for (QLabel* label : {title, message}) {
            label->setWordWrap(true);
            texts->addWidget(label);
        }
        texts->addStretch();
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        auto* layout = new QVBoxLayout(sheet);
        layout->addWidget(scroll);
        layout->addWidget(close);
        QObject::connect(close, &QPushButton::clicked, sheet, &QDialog::accept);
    }
    SheetTexts parts() const { return {sheet, title, message}; }
    QString shown() const { return QString(message->text()).remove(kZeroWidthSpace); }

    QDialog* sheet;
    QLabel* title;
    QLabel* message;
    QPushButton* close;
};

// A gallery run's answers: the photos it could not process, then that the gallery is incomplete.
TEST(AnswerSheet, AnswersToOneWindowAreShownOneAfterAnotherEachWithItsCompletion)
{
    QWidget window;
    window.show();
    FormSheet form(&window);
    QStringList completed;
    AnswerSheet::show(form.parts(), &window, QStringLiteral("Some photos were not processed."),
                      QStringLiteral("/photos/cut.jpg: damaged file"), [&](int) { completed << "failures"; });
    AnswerSheet::show(form.parts(), &window, QStringLiteral("The gallery is incomplete."),
                      QStringLiteral("Page 1 was not written."), [&](int) { completed << "incomplete"; });
    // Another sheet of the same window waits its turn too.
    FormSheet other(&window);
    AnswerSheet::show(other.parts(), &window, QStringLiteral("Nothing was opened."), QStringLiteral("No program."));

    ASSERT_TRUE(form.sheet->isVisible());
    EXPECT_FALSE(other.sheet->isVisible());
    EXPECT_EQ(form.title->text(), QStringLiteral("Some photos were not processed."));
    EXPECT_EQ(form.shown(), QStringLiteral("/photos/cut.jpg: damaged file"));

    QTest::mouseClick(form.close, Qt::LeftButton);
    EXPECT_EQ(completed, QStringList{"failures"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.sheet->isVisible(); }));
    EXPECT_EQ(form.title->text(), QStringLiteral("The gallery is incomplete."));
    EXPECT_EQ(form.shown(), QStringLiteral("Page 1 was not written."));
    EXPECT_FALSE(other.sheet->isVisible());

    QTest::keyClick(form.sheet, Qt::Key_Escape);
    EXPECT_EQ(completed, (QStringList{"failures", "incomplete"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.sheet->isVisible(); }));
    EXPECT_FALSE(form.sheet->isVisible());
    EXPECT_EQ(other.title->text(), QStringLiteral("Nothing was opened."));

    QTest::mouseClick(other.close, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_FALSE(other.sheet->isVisible());
    // With nothing shown or waiting, an answer is shown at once.
    AnswerSheet::show(form.parts(), &window, QStringLiteral("Again"), QString());
    EXPECT_TRUE(form.sheet->isVisible());
    EXPECT_EQ(form.title->text(), QStringLiteral("Again"));
}

// A text of a megabyte is laid out only as far as kLongestAnswer characters, and the sheet says
// where it was cut; a shorter one is shown whole.
TEST(AnswerSheet, AVeryLongTextIsCutWhereTheSheetSaysSo)
{
    QWidget window;
    window.show();
    FormSheet form(&window);
    QString huge;
    while (huge.size() < 1024 * 1024)
        huge += QStringLiteral("/photos/%1.jpg: damaged file\n").arg(huge.size(), 8, 10, QLatin1Char('0'));
    AnswerSheet::show(form.parts(), &window, QStringLiteral("Some photos were not processed."), huge);
    const QString shown = form.shown();
    const QStringList lines = shown.split(QLatin1Char('\n'));
    EXPECT_TRUE(shown.startsWith(huge.left(kLongestAnswer)));
    EXPECT_LE(shown.size(), kLongestAnswer + 100);
    EXPECT_EQ(lines.last(), QStringLiteral("[The text is cut here: %1 more characters are not shown.]")
                                .arg(QLocale().toString(huge.size() - kLongestAnswer)));
    QTest::mouseClick(form.close, Qt::LeftButton);

    const QString whole = huge.left(kLongestAnswer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.sheet->isVisible(); }));
    AnswerSheet::show(form.parts(), &window, QStringLiteral("Some photos were not processed."), whole);
    EXPECT_EQ(form.shown(), whole);

    // Never inside a character: a letter outside the basic plane at the cut stays whole.
    const QString letters = QString(kLongestAnswer - 1, QLatin1Char('a')) + QString::fromUcs4(U"\U0001D400") + "bc";
    AnswerSheet::write(form.parts(), letters, QString());
    const QString title = QString(form.title->text()).remove(kZeroWidthSpace);
    EXPECT_TRUE(title.startsWith(QString(kLongestAnswer - 1, QLatin1Char('a')) + QChar(0x2026)));
}

}  // namespace
