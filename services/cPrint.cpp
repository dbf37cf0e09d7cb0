/*
 * Prints one image file on the program's shared printer, either to a device or to a PDF file.
 * printService sets zero margins and runs the panel. It then has printedPicture decode the picture
 * for the chosen printer, and paint draws it at the rectangle placement works out in points,
 * converted to device pixels. For PDF output the printer's file name is pointed at a temporary
 * file while painting and restored afterwards, and the bytes are then put at the chosen name with
 * AtomicFile::write. Each outcome, a cancel aside, is reported as one line of text.
 */
#include "services/cPrint.h"

#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/ui/PrintPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

using korv::platform::AtomicFile;
using korv::platform::Image;
using korv::platform::ImageSource;
using korv::platform::Log;
using korv::platform::PrintPanel;

namespace {

// Converts the printer's dots per inch into pixels per point: at 300 dpi, 300 / 72 ≈ 4.17 pixels
// per point.
constexpr double kPointsPerInch = 72.0;

// The picture upright, decoded no larger than the page needs at the printer's resolution with
// room left for the printer's own scaling.
Image printedPicture(const QString& path, const QPrinter& printer)
{
    const ImageSource source(path);
    if (!source.isValid())
        return {};
    const QRectF page = printer.pageLayout().fullRect(QPageLayout::Point);
    const double pixelsPerPoint = printer.resolution() / kPointsPerInch;
    // The requested size is the page in device pixels, capped by the picture's own size, so a
    // small picture is never asked to grow: an A4 page of 595 × 842 points at 300 dpi asks at most
    // about 2480 × 3509 pixels.
    const int shrink = source.shrinkFactorForResample(
        int(std::ceil(std::min<double>(page.width() * pixelsPerPoint, source.uprightWidth()))),
        int(std::ceil(std::min<double>(page.height() * pixelsPerPoint, source.uprightHeight()))));
    // A reduced decode keeps the picture's size in points.
    return source.createImage(ImageSource::Orientation::Upright, shrink);
}

// Where the picture goes on the page, in points: at its own size, scaled down to fit, centred.
QRectF placement(const QSizeF& picture, const QRectF& page)
{
    // An empty size would make the divisions below divide by zero; an empty rectangle is returned
    // instead.
    if (picture.isEmpty())
        return {};
    // The scale never exceeds 1. A 1000 × 500 point picture on a 595 × 842 page gets min(1, 0.595,
    // 1.684) = 0.595, so it is drawn 595 × 297.5, with its top left at (0, 272.25).
    const double scale = std::min({1.0, page.width() / picture.width(), page.height() / picture.height()});
    const QSizeF size = picture * scale;
    return QRectF(page.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// False when the print could not start, and then nothing was made.
bool paint(QPrinter& printer, const Image& picture)
{
    QPainter painter;
    // When begin fails nothing is drawn, and the caller reports that the print did not start.
    if (!painter.begin(&printer)) {
        Log::line(QStringLiteral("The print could not start."));
        return false;
    }
    // With a null picture the page is still begun and ended, so an empty page comes out;
    // printService words its result to match.
    if (!picture.isNull()) {
        const QRectF page = printer.pageLayout().fullRect(QPageLayout::Point);
        const QRectF target = placement(QSizeF(picture.pointWidth(), picture.pointHeight()), page);
        const double pixelsPerPoint = printer.resolution() / kPointsPerInch;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // With the full page set, painter coordinates on the printer are device pixels from the
        // paper corner, so the point rectangle is scaled by pixelsPerPoint.
        painter.drawImage(QRectF(target.topLeft() * pixelsPerPoint, target.size() * pixelsPerPoint),
                          picture.toQImage());
    }
    // The result of end is passed on, so a print that fails while finishing also counts as not
    // printed.
    return painter.end();
}

}  // namespace

QString cPrint::printService(const QString& path, QWidget* parent)
{
    QPrinter& printer = PrintPanel::sharedPrinter();
    printer.setFullPage(true);
    // These settings stay on the shared printer for later prints too.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // A cancelled panel returns the empty text and prints nothing.
    if (!PrintPanel::run(parent, printer))
        return {};

    // The picture is decoded only after the panel, so it matches the resolution and paper the
    // person chose.
    const Image picture = printedPicture(path, printer);
    if (picture.isNull())
        Log::line(QStringLiteral("The photo to print could not be read: %1").arg(path));

    // Only PDF output with a file name goes through the temporary file; otherwise the page is sent
    // to the printer.
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    const QString name = QFileInfo(path).fileName();
    if (file.isEmpty()) {
        const QString where = printer.printerName().isEmpty()
                                  ? QStringLiteral("the printer")
                                  : QStringLiteral("the printer %1").arg(printer.printerName());
        if (!paint(printer, picture))
            return QStringLiteral("%1 was not printed: the print could not start.").arg(name);
        return picture.isNull() ? QStringLiteral("Sent an empty page to %1: %2 could not be read.").arg(where, path)
                                : QStringLiteral("Sent %1 to %2.").arg(name, where);
    }
    // A PDF is made aside and put in place in one step.
    QTemporaryFile aside;
    if (!aside.open()) {
        Log::line(QStringLiteral("The PDF was not written: no temporary file."));
        return QStringLiteral("%1 was not printed to %2: no temporary file could be made.").arg(name, file);
    }
    // Opening creates the temporary file; it is closed so the printer can write it by name, and it
    // is removed when aside goes out of scope.
    aside.close();
    printer.setOutputFileName(aside.fileName());
    // A print that did not start leaves the chosen file as it was.
    const bool painted = paint(printer, picture);
    // The chosen name is restored before any return, so the shared printer keeps it for the next
    // print even when painting failed.
    printer.setOutputFileName(file);
    if (!painted)
        return QStringLiteral("%1 was not printed to %2: the print could not start.").arg(name, file);
    QString error;
    // The file is reopened to read what the printer wrote.
    if (!aside.open()) {
        error = aside.errorString();
    } else if (AtomicFile::write(file, aside.readAll(), &error)) {
        return picture.isNull() ? QStringLiteral("Printed an empty page to %1: %2 could not be read.").arg(file, path)
                                : QStringLiteral("Printed %1 to %2.").arg(name, file);
    }
    // The error text comes either from the reopened temporary file or from AtomicFile::write.
    Log::line(QStringLiteral("The PDF was not written to %1: %2").arg(file, error));
    return QStringLiteral("%1 was not printed to %2: %3.").arg(name, file, error);
}
