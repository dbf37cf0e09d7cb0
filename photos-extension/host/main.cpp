// korvalume-photo-edit [PHOTO]: edits one photo with the Korvalume-for-Photos extension that
// lies beside this program. Without a photo an open panel asks for one.

#include "photos-extension/host/PhotoEditHost.h"
#include "photos-extension/host/PrivateFolder.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/paths/NativeNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    // As the program itself starts.
    korv::platform::reusePictureMemory();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    korv::host::PrivateFolder::removeLeftovers();
    // Pictures with more pixels than this are refused as damaged or hostile files.
    const qint64 pixelLimit = korv::platform::UserDefaults::standard().integerForKey(QStringLiteral("MaxPixels"));
    if (pixelLimit > 0)
        korv::platform::ImageSource::setPixelLimit(pixelLimit);

    // The name as its bytes (QApplication has taken out its own options): one that its text does
    // not give back would open another file, or none.
    const QByteArray named = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QString photo = QFile::decodeName(named);
    if (!korv::platform::NativeNames::isFaithful(named)) {
        korv::platform::Log::standardError(
            QStringLiteral("%1: %2\n").arg(QFileInfo(photo).absoluteFilePath(), korv::platform::NativeNames::kRefusal));
        return 1;
    }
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
    host.showOnScreen();
    QApplication::exec();
    return host.exitStatus();
}
