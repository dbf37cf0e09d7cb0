/*
 * Holds one process-wide provider in a static shared_ptr, which starts as the system panel, and
 * run forwards every call to it. The shared printer is made on first use and deleted by a post
 * routine that runs when the application object is destroyed.
 */
#include "platform/ui/PrintPanel.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace korv::platform {
namespace {

std::shared_ptr<PrintPanelProvider>& installedProvider()
{
    static std::shared_ptr<PrintPanelProvider> provider = std::make_shared<SystemPrintPanel>();
    return provider;
}

QPrinter*& sharedPrinterSlot()
{
    static QPrinter* printer = nullptr;
    return printer;
}

// The printer speaks to the print system, which must not outlive the application object.
void dropSharedPrinter()
{
    // The slot is cleared, so a later sharedPrinter call makes a new printer and registers the
    // routine again.
    delete sharedPrinterSlot();
    sharedPrinterSlot() = nullptr;
}

}  // namespace

bool SystemPrintPanel::runPrintPanel(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    return dialog.exec() == QDialog::Accepted;
}

bool ScriptedPrintPanel::runPrintPanel(QWidget*, QPrinter& printer)
{
    // Every panel is counted, including those answered by an empty queue.
    ++m_shown;
    if (m_answers.empty())
        return false;
    const Choice choice = m_answers.front();
    m_answers.erase(m_answers.begin());
    // An empty Choice, queued by answerCancel, cancels the panel.
    if (!choice)
        return false;
    choice(printer);
    return true;
}

bool PrintPanel::run(QWidget* parent, QPrinter& printer)
{
    return provider().runPrintPanel(parent, printer);
}

QPrinter& PrintPanel::sharedPrinter()
{
    QPrinter*& printer = sharedPrinterSlot();
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        // Registered once for each printer made, since the slot is set just above.
        qAddPostRoutine(dropSharedPrinter);
    }
    return *printer;
}

PrintPanelProvider& PrintPanel::provider()
{
    return *installedProvider();
}

std::shared_ptr<PrintPanelProvider> PrintPanel::setProvider(std::shared_ptr<PrintPanelProvider> provider)
{
    std::shared_ptr<PrintPanelProvider> previous = installedProvider();
    // A null provider is replaced with a new system panel, so provider() always has an object to
    // return.
    installedProvider() = provider ? std::move(provider) : std::make_shared<SystemPrintPanel>();
    return previous;
}

}  // namespace korv::platform
