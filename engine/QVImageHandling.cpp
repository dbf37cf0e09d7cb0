#include "engine/QVImageHandling.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RunLoop.h"


using korv::platform::ImageSource;
using korv::platform::RunLoop;

QVImageHandling::Image QVImageHandling::hNSURLtoCIImage(const QString& path)
{
    ImageSource source(path);
    imageCIImage = source.createImage(ImageSource::Orientation::Upright);
    return imageCIImage;
}

QVImageHandling::Image* QVImageHandling::hStringToCGImageRef(const QString& path)
{
    ImageSource source(path);
    if (!source.isValid())
        return nullptr;
    myImageRef = source.createImage(ImageSource::Orientation::AsStored);
    return &myImageRef;
}

QVImageHandling::ImageProperties QVImageHandling::sourceImageProperties(const QString& path)
{
    return ImageSource(path).properties();
}

void QVImageHandling::hInitialisePB()
{
    if (!myProgressBar)
        return;
    myProgressBar->setMinValue(0);
    myProgressBar->setMaxValue(100);
    myProgressBar->show();
    myProgressBar->setDoubleValue(0);
}

void QVImageHandling::hProgressPB(double step)
{
    // Let the window paint for a moment before the bar moves on.
    RunLoop::spin(0.001);
    if (!myProgressBar)
        return;
    myProgressBar->incrementBy(step);
    myProgressBar->repaint();
}

void QVImageHandling::hStopPB()
{
    if (!myProgressBar)
        return;
    myProgressBar->hide();
    myProgressBar->setDoubleValue(0);
}
