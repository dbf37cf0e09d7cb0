#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace korv::platform {

class AnswerSheet;

// What an alert tells: that something went wrong or needs a look, or only that a thing was done.
enum class AlertKind { Warning, Information };

// Where alerts go: a title line and a message for the person at a window. Showing an alert
// never waits for the person.
class AlertSink {
public:
    virtual ~AlertSink() = default;
    virtual void showAlert(QWidget* window, const QString& title, const QString& message, AlertKind kind) = 0;
};

// The program's alerts: an answer sheet (AnswerSheet) of the window, with the warning or the
// information icon and an OK button. An alert that comes while another answer is shown on the
// window waits until that one is read (AnswerQueue): every alert reaches the person.
class SheetAlertSink final : public AlertSink {
public:
    void showAlert(QWidget* window, const QString& title, const QString& message, AlertKind kind) override;
    // The alert shown on the window's top-level window, or null.
    AnswerSheet* shownAlert(QWidget* window) const;
};

// Keeps every alert instead of showing it, for tests.
class RecordingAlertSink final : public AlertSink {
public:
    struct Alert {
        QPointer<QWidget> window;
        QString title;
        QString message;
        AlertKind kind = AlertKind::Warning;
    };

    void showAlert(QWidget* window, const QString& title, const QString& message, AlertKind kind) override;
    QList<Alert> alerts() const { return m_alerts; }
    void clear() { m_alerts.clear(); }

private:
    QList<Alert> m_alerts;
};

class Alerts {
public:
    // Hands the alert to the installed sink (a SheetAlertSink unless one was installed).
    static void show(QWidget* window, const QString& title, const QString& message,
                     AlertKind kind = AlertKind::Warning);
    static AlertSink& sink();
    // Installs a sink and answers the previous one; null restores the sheets.
    static std::shared_ptr<AlertSink> setSink(std::shared_ptr<AlertSink> sink);
};

}  // namespace korv::platform
