#pragma once

#include "platform/ui/Alerts.h"
#include "platform/ui/Sheets.h"

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>

class QLabel;

namespace korv::platform {

// A sheet that shows an answer: the dialog, its title line and its message. The two labels lie
// in a scroll area of the dialog, with its buttons below it.
struct SheetTexts {
    QDialog* sheet = nullptr;
    QLabel* title = nullptr;
    QLabel* message = nullptr;
};

// Every answer the program shows, alert or question, goes through AnswerSheet: it writes the
// texts as plain text, a line at each carriage return or line feed, every run with no place to
// break made breakable anywhere and kept whole; and it sizes the sheet to its longest line within
// the available area of its window's screen, so that the text wraps within the sheet and
// scrolls when it is taller than that area.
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
    // Writes the texts and shows the sheet on the window; a sheet shown already stays and shows
    // the new texts.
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
