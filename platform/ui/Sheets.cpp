#include "platform/ui/Sheets.h"

#include <QDialog>

namespace korv::platform {

bool Sheets::begin(QDialog* sheet, QWidget* window, Completion completion)
{
    if (!sheet || sheet->isVisible())
        return false;
    QWidget* host = window ? window->window() : nullptr;
    if (host && host != sheet && sheet->parentWidget() != host)
        sheet->setParent(host, sheet->windowFlags() | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    // A form's sheet keeps the place its form gave it, and where it was last shown: unmoved, it
    // is placed over its window as a question is.
    sheet->setAttribute(Qt::WA_Moved, false);
    if (completion)
        QObject::connect(sheet, &QDialog::finished, sheet, std::move(completion), Qt::SingleShotConnection);
    sheet->open();
    return true;
}

void Sheets::end(QDialog* sheet, int result)
{
    if (sheet && sheet->isVisible())
        sheet->done(result);
}

bool Sheets::isShown(const QDialog* sheet) { return sheet && sheet->isVisible(); }

int Sheets::runModal(QDialog* panel) { return panel ? panel->exec() : -1; }

}  // namespace korv::platform
