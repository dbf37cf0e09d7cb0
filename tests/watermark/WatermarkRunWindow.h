#pragma once

// The watermark panel of the real main window with the steps of a run: photos added through the
// add button, a destination and type chosen, "Process photos" clicked, and the live preview's
// redraws counted.

#include "WatermarkWindow.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/ImageView.h"

#include <QDir>
#include <QFileInfo>

namespace korv::test {

class WatermarkRunWindow : public WatermarkWindow {
protected:
    void SetUp() override
    {
        WatermarkWindow::SetUp();
        QObject::connect(&nib->collectionViewController, &cCollectionViewController::previewCalled, &m_counter,
                         [this] { ++redraws; });
    }
    // Adds the files through the photo panel, as the add button opens it; they come in marked.
    void add(const QStringList& paths)
    {
        panels->answer(paths);
        click(nib->collectionViewController.btnChoosePhotos);
        ASSERT_EQ(nib->photoList.count(), paths.size());
    }
    QString camera(const QString& name, int width, int height, int orientation = 1)
    {
        const QString path = photos() + name;
        QDir().mkpath(QFileInfo(path).path());
        makeCameraJpeg(path, width, height, orientation);
        return path;
    }
    // The destination folder through its panel, the output type by its pop-up, then the run.
    void processInto(const QString& folder, const QString& type)
    {
        QDir().mkpath(folder);
        panels->answer({folder});
        click(gui().btnChooseDestination);
        choose(gui().pubFileType, type);
        click(gui().btnProcessPhotos);
    }
    // The overlay once the picture drawn off the window's thread, if any, is shown.
    QImage overlay() const
    {
        const cCollectionViewController& browser = nib->collectionViewController;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.previewBeingDrawn(); }, 60000));
        return imageOf(browser.myTemplateOverlayPreview);
    }
    // A flat red PNG of the size.
    QString redPicture(int width, int height)
    {
        const QString path = root() + QStringLiteral("/red.png");
        convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                             QStringLiteral("xc:#FF0000"), path});
        return path;
    }
    // "Choose…" and the file picked in its panel.
    void chooseWatermark(const QString& path)
    {
        panels->answer({path});
        click(wm().btnChooseWatermarkImage);
        ASSERT_EQ(platform::stringValue(wm().tfWaterMarkImageFilePath), path);
    }
    static bool near(QRgb a, QRgb b, int tolerance)
    {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
            && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }
    static QImage upright(const QString& path)
    {
        return platform::ImageSource(path)
            .createImage(platform::ImageSource::Orientation::Upright)
            .toQImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage quarter(const QImage& image, int column, int row)
    {
        const int w = image.width() / 2;
        const int h = image.height() / 2;
        return image.copy(column * w, row * h, w, h).convertToFormat(QImage::Format_RGB32);
    }

    int redraws = 0;

private:
    QObject m_counter;
};

}  // namespace korv::test
