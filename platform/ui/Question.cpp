#include "platform/ui/Question.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace korv::platform {

int Question::ask(QWidget* window, const QString& text, const QString& message, const QList<Answer>& answers)
{
    QWidget* host = window ? window->window() : QApplication::activeWindow();
    QPointer<QMessageBox> box = new QMessageBox(host);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(text);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setInformativeText(message);
    if (auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        info->setTextFormat(Qt::PlainText);
    QList<QPushButton*> buttons;
    int cancelling = -1;
    for (const Answer& answer : answers) {
        const QMessageBox::ButtonRole role = answer.cancels     ? QMessageBox::RejectRole
                                             : answer.isDefault ? QMessageBox::AcceptRole
                                                                : QMessageBox::DestructiveRole;
        QPushButton* button = box->addButton(answer.title, role);
        if (answer.isDefault)
            box->setDefaultButton(button);
        if (answer.cancels) {
            box->setEscapeButton(button);
            cancelling = int(buttons.size());
        }
        buttons << button;
    }
    // A sheet of the window: the rest of the program goes on painting while it waits.
    box->setWindowModality(host ? Qt::WindowModal : Qt::ApplicationModal);
    box->exec();
    if (!box)
        return cancelling;
    const int chosen = int(buttons.indexOf(qobject_cast<QPushButton*>(box->clickedButton())));
    delete box;
    return chosen >= 0 ? chosen : cancelling;
}

}  // namespace korv::platform
