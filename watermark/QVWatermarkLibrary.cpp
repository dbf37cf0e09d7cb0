// The watermark and pattern image library as the Image tab reaches it.
#include "watermark/QVWatermark.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Controls.h"
#include "services/ImageLibrary.h"
#include "services/SupportFolders.h"

#include <QComboBox>
#include <QWidget>

using korv::services::ImageLibrary;
using korv::services::SupportFolders;

namespace {

QWidget* windowOf(QObject* control)
{
    auto* widget = qobject_cast<QWidget*>(control);
    return widget ? widget->window() : nullptr;
}

// The files not imported are named in one alert.
void importInto(QWidget* window, const QString& folderKey, const QString& message)
{
    const QStringList refusals = ImageLibrary::importImages(window, folderKey, message);
    if (!refusals.isEmpty())
        korv::platform::Alerts::show(window, ImageLibrary::refusalTitle(refusals.size()), refusals.join(QLatin1Char('\n')));
}

}  // namespace

void QVWatermark::hImportPatternImages(QObject* sender)
{
    importInto(windowOf(sender), SupportFolders::kPatternsKey, QStringLiteral("*** Choose your pattern image please ***"));
}

void QVWatermark::hImportWatermarkImages(QObject* sender)
{
    importInto(windowOf(sender), SupportFolders::kWatermarksKey, QStringLiteral("*** Choose your watermark image please ***"));
}

void QVWatermark::hChooseWatermarkImage(QObject* sender)
{
    // Only what a run can use as a watermark: no document, no format that is not read.
    ImageLibrary::chooseImage(windowOf(sender), korv::platform::indexOfSelectedItem(pubImageLookUp),
                              tfWaterMarkImageFilePath, iwWaterMarkImage, Qt::white,
                              korv::platform::ImageFormats::readExtensions());
}
