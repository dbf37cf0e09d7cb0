#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace korv::platform {

// A question put to the person at a window: a sheet with a line of text, a message and one
// button per answer, that waits for the answer while the window's event loop turns.
class Question {
public:
    struct Answer {
        QString title;
        // Return answers the default; Escape, and closing the sheet, the cancelling one.
        bool isDefault = false;
        bool cancels = false;
    };

    // The index of the answer clicked (the cancelling one when the sheet is closed otherwise;
    // -1 when no answer cancels). Answers and message are shown as plain text, never markup.
    static int ask(QWidget* window, const QString& text, const QString& message, const QList<Answer>& answers);
};

}  // namespace korv::platform
