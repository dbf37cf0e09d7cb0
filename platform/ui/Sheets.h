#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace korv::platform {

// Sheets are dialogs modal to one window: they never block the caller. Modal panels block
// the whole application until closed.
class Sheets {
public:
    using Completion = std::function<void(int result)>;

    // Shows the dialog as a sheet of the window that holds `window` and returns at once; the
    // completion (if any) runs once, with the dialog's result, when the sheet ends. A dialog
    // shown already stays as it is and false is answered. Does nothing for a null dialog.
    static bool begin(QDialog* sheet, QWidget* window, Completion completion = {});
    // Ends a sheet with a result (QDialog::Accepted or Rejected, or a code of the caller's).
    static void end(QDialog* sheet, int result);
    static bool isShown(const QDialog* sheet);
    // Runs the dialog modally and answers its result; -1 for a null dialog.
    static int runModal(QDialog* panel);
};

}  // namespace korv::platform
