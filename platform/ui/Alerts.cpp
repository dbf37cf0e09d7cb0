#include "platform/ui/Alerts.h"

#include "platform/ui/AnswerSheet.h"

#include <QApplication>

#include <utility>

namespace korv::platform {
namespace {

std::shared_ptr<AlertSink>& installedSink()
{
    static std::shared_ptr<AlertSink> sink = std::make_shared<SheetAlertSink>();
    return sink;
}

}  // namespace

void SheetAlertSink::showAlert(QWidget* window, const QString& title, const QString& message, AlertKind kind)
{
    QWidget* host = window ? window->window() : QApplication::activeWindow();
    if (AnswerSheet* shown = shownAlert(host)) {
        shown->setKind(kind);
        shown->setTexts(title, message);
        return;
    }
    std::erase_if(m_shown, [](const auto& entry) { return !entry.second; });
    auto* box = new AnswerSheet(host);
    box->addButton(QStringLiteral("OK"), true);
    box->setKind(kind);
    box->setTexts(title, message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    m_shown[host] = box;
    box->open();
}

AnswerSheet* SheetAlertSink::shownAlert(QWidget* window) const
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
