#pragma once

#include <QString>

class QWidget;

// Prints one image file through the print panel, fitted to one page.
class cPrint {
public:
    // Loads the picture upright and prints it on the program's shared print settings
    // (korv::platform::PrintPanel::sharedPrinter): margins 0, the picture at its size in points,
    // scaled down to fit one page in both directions where it is larger, centred on the page.
    // Those settings, and whatever the person chooses in the panel, stay for later prints.
    // Returns when the print has ended; a cancelled panel prints nothing. A file that does not
    // load prints an empty page (with a log line). A PDF printed to a file appears there whole
    // or not at all, and never through a link at its name.
    // Answers what the print did, in one line for the person: what was printed and where (the
    // PDF file or the printer), an empty page and why, or why nothing was printed; the empty
    // text when the panel was cancelled.
    QString printService(const QString& path, QWidget* parent = nullptr);
};
