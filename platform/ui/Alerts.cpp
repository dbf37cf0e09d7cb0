/*
 * Sends every alert to one program-wide sink, made as a SheetAlertSink on first use. Alerts::show
 * forwards to whatever sink is installed, and setSink swaps it and hands back the old one. The
 * sheet sink builds a self-deleting, window-modal AnswerSheet with one default OK button. It
 * queues the sheet on the window's AnswerQueue, so it waits behind any answer already shown there.
 */
#include "platform/ui/Alerts.h"

#include "platform/ui/AnswerQueue.h"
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
    // With no window the active window hosts the sheet; if there is none either, AnswerQueue::of
    // answers null and the box opens at once, outside any queue.
    QWidget* host = window ? window->window() : QApplication::activeWindow();
    auto* box = new AnswerSheet(host);
    box->addButton(QStringLiteral("OK"), true);
    box->setKind(kind);
    box->setTexts(title, message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    if (AnswerQueue* queue = AnswerQueue::of(host))
        queue->add(box, [box] { box->open(); });
    else
        box->open();
}

AnswerSheet* SheetAlertSink::shownAlert(QWidget* window) const
{
    const AnswerQueue* queue = AnswerQueue::of(window);
    // Null also when the queue's shown sheet is not an AnswerSheet.
    return queue ? qobject_cast<AnswerSheet*>(queue->shown()) : nullptr;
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
    // The move leaves the static empty until the next line refills it, so nothing may call
    // installedSink() between the two.
    std::shared_ptr<AlertSink> previous = std::move(installedSink());
    installedSink() = sink ? std::move(sink) : std::make_shared<SheetAlertSink>();
    return previous;
}

}  // namespace korv::platform
