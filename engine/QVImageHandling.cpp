/*
 * Loads photos through ImageSource into fields of the object and drives the object's own progress
 * bar. Each load overwrites its field, so a later call replaces the result of an earlier one. The
 * bar calls go through kEngineBar and are meant to run start, advance, then stop.
 */
#include "engine/QVImageHandling.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/ProgressIndicator.h"

using korv::platform::ImageSource;

namespace {

// The engine's own bar runs to 100 and lets the window paint for a moment before each step.
constexpr korv::platform::ProgressSteps kEngineBar{100, 0.001, 0};

}  // namespace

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
    // The pointer refers to this object's field, so the next call overwrites what it points at.
    return &myImageRef;
}

QVImageHandling::ImageProperties QVImageHandling::sourceImageProperties(const QString& path)
{
    return ImageSource(path).properties();
}

void QVImageHandling::hInitialisePB() { kEngineBar.start(myProgressBar); }

void QVImageHandling::hProgressPB(double step) { kEngineBar.advance(myProgressBar, step); }

void QVImageHandling::hStopPB() { kEngineBar.stop(myProgressBar); }
