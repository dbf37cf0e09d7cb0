#pragma once

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace korv::platform {

// Runs the print panel modally for a printer: the person picks the printer, the page setup
// (paper, orientation, margins), copies and pages, and the choice stays on the printer.
class PrintPanelProvider {
public:
    virtual ~PrintPanelProvider() = default;
    // True when the person chose to print; a cancelled panel answers false.
    virtual bool runPrintPanel(QWidget* parent, QPrinter& printer) = 0;
};

// The program's panel: QPrintDialog, with its page-size and margins page shown.
class SystemPrintPanel final : public PrintPanelProvider {
public:
    bool runPrintPanel(QWidget* parent, QPrinter& printer) override;
};

// Answers print panels from a queue, for tests: each panel takes the next answer. With the
// queue empty a panel is cancelled.
class ScriptedPrintPanel final : public PrintPanelProvider {
public:
    // What a person sets in the panel before choosing to print (a PDF file to print into).
    using Choice = std::function<void(QPrinter& printer)>;

    void answerPrint(Choice choice) { m_answers.push_back(std::move(choice)); }
    void answerCancel() { m_answers.push_back(Choice()); }

    bool runPrintPanel(QWidget* parent, QPrinter& printer) override;

    int panelsShown() const { return m_shown; }

private:
    std::vector<Choice> m_answers;
    int m_shown = 0;
};

class PrintPanel {
public:
    static bool run(QWidget* parent, QPrinter& printer);

    // The program's print settings, one set for every print of a run, so that the printer,
    // paper and options chosen last are offered again. Made on first use (high resolution).
    static QPrinter& sharedPrinter();

    static PrintPanelProvider& provider();
    // Installs a provider and answers the previous one; null restores the system panel.
    static std::shared_ptr<PrintPanelProvider> setProvider(std::shared_ptr<PrintPanelProvider> provider);
};

}  // namespace korv::platform
