/*
 * Builds an answer sheet over the caller's window and runs it modally. It then maps the clicked
 * button back to its index in the answers, falling back to the cancelling answer.
 */
#include "platform/ui/Question.h"

#include "platform/ui/AnswerSheet.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

namespace korv::platform {

int Question::ask(QWidget* window, const QString& text, const QString& message, const QList<Answer>& answers)
{
    QWidget* host = window ? window->window() : QApplication::activeWindow();
    QPointer<AnswerSheet> box = new AnswerSheet(host);
    QList<QPushButton*> buttons;
    int cancelling = -1;
    for (const Answer& answer : answers) {
        buttons << box->addButton(answer.title, answer.isDefault);
        if (answer.cancels)
            cancelling = int(buttons.size()) - 1;
    }
    box->setTexts(text, message);
    // A sheet of the window: the rest of the program goes on painting while it waits.
    box->setWindowModality(host ? Qt::WindowModal : Qt::ApplicationModal);
    box->exec();
    // If the sheet was destroyed while exec() turned the event loop, the QPointer reads null and
    // no button can be read.
    if (!box)
        return cancelling;
    const int chosen = int(buttons.indexOf(box->clickedButton()));
    delete box;
    return chosen >= 0 ? chosen : cancelling;
}

}  // namespace korv::platform
