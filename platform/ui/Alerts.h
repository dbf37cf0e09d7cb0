#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>

class QMessageBox;

namespace korv::platform {

// Where alerts go: a title line and a message for the person at a window. Showing an alert
// never waits for the person.
class AlertSink {
public:
    virtual ~AlertSink() = default;
    virtual void showAlert(QWidget* window, const QString& title, const QString& message) = 0;
};

// The program's alerts: a message box shown as a sheet of the window. While one is shown on
// a window, a further alert there replaces its texts instead of stacking another sheet.
class SheetAlertSink final : public AlertSink {
public:
    void showAlert(QWidget* window, const QString& title, const QString& message) override;
    // The sheet shown on the window's top-level window, or null.
    QMessageBox* shownAlert(QWidget* window) const;

private:
    std::map<const QWidget*, QPointer<QMessageBox>> m_shown;
};

// Keeps every alert instead of showing it, for tests.
class RecordingAlertSink final : public AlertSink {
public:
    struct Alert {
        QPointer<QWidget> window;
        QString title;
        QString message;
    };

    void showAlert(QWidget* window, const QString& title, const QString& message) override;
    QList<Alert> alerts() const { return m_alerts; }
    void clear() { m_alerts.clear(); }

private:
    QList<Alert> m_alerts;
};

class Alerts {
public:
    // Hands the alert to the installed sink (a SheetAlertSink unless one was installed).
    static void show(QWidget* window, const QString& title, const QString& message);
    static AlertSink& sink();
    // Installs a sink and answers the previous one; null restores the sheets.
    static std::shared_ptr<AlertSink> setSink(std::shared_ptr<AlertSink> sink);
};

}  // namespace korv::platform
