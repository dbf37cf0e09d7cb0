#include "platform/ui/Alerts.h"

#include "platform/ui/BreakableText.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <utility>

namespace korv::platform {
namespace {

std::shared_ptr<AlertSink>& installedSink()
{
    static std::shared_ptr<AlertSink> sink = std::make_shared<SheetAlertSink>();
    return sink;
}

// Titles and messages carry file names and other outside text: shown as plain text, never
// interpreted as markup.
void setTexts(QMessageBox* box, const QString& title, const QString& message, AlertKind kind)
{
    box->setIcon(kind == AlertKind::Information ? QMessageBox::Information : QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(breakableText(message));
    if (auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        info->setTextFormat(Qt::PlainText);
}

}  // namespace

void SheetAlertSink::showAlert(QWidget* window, const QString& title, const QString& message, AlertKind kind)
{
    QWidget* host = window ? window->window() : QApplication::activeWindow();
    if (QMessageBox* shown = shownAlert(host)) {
        setTexts(shown, title, message, kind);
        return;
    }
    std::erase_if(m_shown, [](const auto& entry) { return !entry.second; });
    auto* box = new QMessageBox(host);
    box->setStandardButtons(QMessageBox::Ok);
    setTexts(box, title, message, kind);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    m_shown[host] = box;
    box->open();
}

QMessageBox* SheetAlertSink::shownAlert(QWidget* window) const
{
    const auto found = m_shown.find(window ? window->window() : nullptr);
    if (found == m_shown.end() || !found->second || !found->second->isVisible())
        return nullptr;
    return found->second;
}

void RecordingAlertSink::showAlert(QWidget* window, const QString& title, const QString& message, AlertKind kind)
{
    m_alerts << Alert{window, title, message, kind};
}

void Alerts::show(QWidget* window, const QString& title, const QString& message, AlertKind kind)
{
    installedSink()->showAlert(window, title, message, kind);
}

AlertSink& Alerts::sink() { return *installedSink(); }

std::shared_ptr<AlertSink> Alerts::setSink(std::shared_ptr<AlertSink> sink)
{
    std::shared_ptr<AlertSink> previous = std::move(installedSink());
    installedSink() = sink ? std::move(sink) : std::make_shared<SheetAlertSink>();
    return previous;
}

}  // namespace korv::platform
