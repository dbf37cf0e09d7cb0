#include "engine/QVImageHandling.h"

#include "platform/imageio/ImageSource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressBar>

#include <cmath>

using korv::platform::ImageSource;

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
    m_progressValue = 0;
    if (!myProgressBar)
        return;
    myProgressBar->setRange(0, 100);
    myProgressBar->setValue(0);
    myProgressBar->show();
}

void QVImageHandling::hProgressPB(double step)
{
    // Let the window paint for a moment before the bar moves on.
    const QDeadlineTimer deadline(1);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    } while (!deadline.hasExpired());
    m_progressValue += step;
    if (!myProgressBar)
        return;
    myProgressBar->setValue(int(std::floor(m_progressValue)));
    myProgressBar->repaint();
}

void QVImageHandling::hStopPB()
{
    m_progressValue = 0;
    if (!myProgressBar)
        return;
    myProgressBar->hide();
    myProgressBar->setValue(0);
}
