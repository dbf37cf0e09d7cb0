#include "services/cPrint.h"

#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/ui/PrintPanel.h"

#include <QFile>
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
    const int shrink = source.shrinkFactorForResample(
        int(std::ceil(std::min<double>(page.width() * pixelsPerPoint, source.uprightWidth()))),
        int(std::ceil(std::min<double>(page.height() * pixelsPerPoint, source.uprightHeight()))));
    // A reduced decode keeps the picture's size in points.
    return source.createImage(ImageSource::Orientation::Upright, shrink);
}

// Where the picture goes on the page, in points: at its own size, scaled down to fit, centred.
QRectF placement(const QSizeF& picture, const QRectF& page)
{
    if (picture.isEmpty())
        return {};
    const double scale = std::min({1.0, page.width() / picture.width(), page.height() / picture.height()});
    const QSizeF size = picture * scale;
    return QRectF(page.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// False when the print could not start, and then nothing was made.
bool paint(QPrinter& printer, const Image& picture)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        Log::line(QStringLiteral("The print could not start."));
        return false;
    }
    if (!picture.isNull()) {
        const QRectF page = printer.pageLayout().fullRect(QPageLayout::Point);
        const QRectF target = placement(QSizeF(picture.pointWidth(), picture.pointHeight()), page);
        const double pixelsPerPoint = printer.resolution() / kPointsPerInch;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(target.topLeft() * pixelsPerPoint, target.size() * pixelsPerPoint),
                          picture.toQImage());
    }
    return painter.end();
}

}  // namespace

void cPrint::printService(const QString& path, QWidget* parent)
{
    QPrinter& printer = PrintPanel::sharedPrinter();
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (!PrintPanel::run(parent, printer))
        return;

    const Image picture = printedPicture(path, printer);
    if (picture.isNull())
        Log::line(QStringLiteral("The photo to print could not be read: %1").arg(path));

    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (file.isEmpty()) {
        paint(printer, picture);
        return;
    }
    // A PDF is made aside and put in place in one step.
    QTemporaryFile aside;
    if (!aside.open()) {
        Log::line(QStringLiteral("The PDF was not written: no temporary file."));
        return;
    }
    aside.close();
    printer.setOutputFileName(aside.fileName());
    // A print that did not start leaves the chosen file as it was.
    const bool painted = paint(printer, picture);
    printer.setOutputFileName(file);
    if (!painted)
        return;
    QString error;
    if (!aside.open() || !AtomicFile::write(file, aside.readAll(), &error))
        Log::line(QStringLiteral("The PDF was not written to %1: %2").arg(file, error));
}
