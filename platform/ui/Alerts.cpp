#include "platform/ui/Alerts.h"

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
void setTexts(QMessageBox* box, const QString& title, const QString& message)
{
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    if (auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        info->setTextFormat(Qt::PlainText);
}

}  // namespace

void SheetAlertSink::showAlert(QWidget* window, const QString& title, const QString& message)
{
    QWidget* host = window ? window->window() : QApplication::activeWindow();
    if (QMessageBox* shown = shownAlert(host)) {
        setTexts(shown, title, message);
        return;
    }
    std::erase_if(m_shown, [](const auto& entry) { return !entry.second; });
    auto* box = new QMessageBox(host);
    box->setIcon(QMessageBox::Warning);
    box->setStandardButtons(QMessageBox::Ok);
    setTexts(box, title, message);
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

void RecordingAlertSink::showAlert(QWidget* window, const QString& title, const QString& message)
{
    m_alerts << Alert{window, title, message};
}

void Alerts::show(QWidget* window, const QString& title, const QString& message)
{
    installedSink()->showAlert(window, title, message);
}

AlertSink& Alerts::sink() { return *installedSink(); }

std::shared_ptr<AlertSink> Alerts::setSink(std::shared_ptr<AlertSink> sink)
{
    std::shared_ptr<AlertSink> previous = std::move(installedSink());
    installedSink() = sink ? std::move(sink) : std::make_shared<SheetAlertSink>();
    return previous;
}

}  // namespace korv::platform
