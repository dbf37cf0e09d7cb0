#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace korv::platform {

// The answers shown on one window, one sheet at a time in the order they came: an answer that
// comes while another is shown, or while others wait, waits until those have been read, so that
// no answer takes an earlier one's place unread.
class AnswerQueue final : public QObject {
public:
    // Shows the answer: writes its texts into the sheet and shows it.
    using Show = std::function<void()>;

    // The queue of the window that holds `window` (made on first use; it goes with the window).
    // Null for a null window.
    static AnswerQueue* of(QWidget* window);

    // Shows the answer in the sheet now when no answer of the window is shown or waiting, or
    // else once those have ended. An answer whose sheet has gone meanwhile is left out.
    void add(QDialog* sheet, Show show);
    // The sheet of the window's answer shown now, or null.
    QDialog* shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AnswerQueue(QWidget* window);
    void next();

    struct Waiting {
        QPointer<QDialog> sheet;
        Show show;
    };
    QList<Waiting> m_waiting;
    QPointer<QDialog> m_shown;
};

}  // namespace korv::platform
