#pragma once

#include "platform/ui/Alerts.h"
#include "platform/ui/Sheets.h"

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>

class QLabel;

namespace korv::platform {

// A sheet that shows an answer: the dialog, its title line and its message (either label may be
// missing). The labels lie in a scroll area of the dialog, with its buttons below it.
struct SheetTexts {
    QDialog* sheet = nullptr;
    QLabel* title = nullptr;
    QLabel* message = nullptr;
};

// A sheet shows at most this many characters of a title or a message; a longer text is cut
// there, and says so in a line of its own.
inline constexpr int kLongestAnswer = 60000;

// Every answer the program shows, alert or question, goes through AnswerSheet: it writes the
// texts as plain text, a line at each carriage return or line feed, every run with no place to
// break made breakable anywhere and kept whole, at most kLongestAnswer characters of each; and
// it sizes the sheet to its longest line within the available area of its screen, frame
// included, so that the text wraps within the sheet and scrolls when it is taller than that
// area. Once the window manager has framed the sheet, it is fitted again for that frame, at the
// place over its window it was shown at.
class AnswerSheet final : public QDialog {
    Q_OBJECT

public:
    // A sheet of the window, with the warning icon and no buttons.
    explicit AnswerSheet(QWidget* window);

    void setKind(AlertKind kind);
    AlertKind kind() const { return m_kind; }
    void setTexts(const QString& title, const QString& message);
    // The texts as given.
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    // A button that ends the sheet; the last one asked to be the default answers Return.
    QPushButton* addButton(const QString& text, bool isDefault = false);
    QList<QPushButton*> buttons() const { return m_buttons; }
    // The button that ended the sheet; null when it was closed otherwise (Escape).
    QPushButton* clickedButton() const { return m_clicked; }
    QLabel* titleLabel() const { return m_parts.title; }
    QLabel* messageLabel() const { return m_parts.message; }

    // Writes the texts into the sheet's labels and fits the sheet to its window's screen.
    static void write(const SheetTexts& parts, const QString& title, const QString& message);
    // Writes the texts and shows the sheet on the window. While an answer is shown on the window,
    // or others wait there, the texts wait their turn (AnswerQueue): each is read in the order
    // it came, and the completion runs when its own answer ends.
    static void show(const SheetTexts& parts, QWidget* window, const QString& title, const QString& message,
                     Sheets::Completion completion = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    SheetTexts m_parts;
    QLabel* m_icon;
    QWidget* m_buttonRow;
    QList<QPushButton*> m_buttons;
    QPushButton* m_clicked = nullptr;
    AlertKind m_kind = AlertKind::Warning;
    QString m_title;
    QString m_message;
};

}  // namespace korv::platform
