// korvalume-photo-edit [PHOTO]: edits one photo with the Korvalume-for-Photos extension that
// lies beside this program. Without a photo an open panel asks for one.

#include "photos-extension/host/PhotoEditHost.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserDefaults.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    // As the program itself starts.
    korv::platform::reusePictureMemory();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    // Pictures with more pixels than this are refused as damaged or hostile files.
    const qint64 pixelLimit = korv::platform::UserDefaults::standard().integerForKey(QStringLiteral("MaxPixels"));
    if (pixelLimit > 0)
        korv::platform::ImageSource::setPixelLimit(pixelLimit);

    QString photo = QApplication::arguments().value(1);
    const bool chosen = photo.isEmpty();
    if (chosen) {
        korv::platform::OpenPanelOptions options;
        options.message = QStringLiteral("Choose the photo to edit");
        options.prompt = QStringLiteral("Edit");
        photo = korv::platform::Dialogs::openFiles(nullptr, options).value(0);
        if (photo.isEmpty())
            return 0;
    }

    korv::host::PhotoEditHost host(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("korvalume-for-photos.so")));
    if (!host.open(photo, chosen))
        return 1;
    host.resize(1100, 760);
    host.show();
    QApplication::exec();
    return host.exitStatus();
}
