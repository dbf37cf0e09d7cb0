// The code panel: a QR code or a Code 128 barcode of a text, written as a PNG file.
#include "app/cGUIcontrols.h"

#include "platform/graphics/Image.h"
#include "platform/log/Log.h"
#include "platform/paths/SafeName.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "services/BatchRun.h"
#include "services/FileSystemOps.h"
#include "services/cBarCode.h"
#include "services/cQRCode.h"
#include "services/cToolBox.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QImageWriter>
#include <QLineEdit>

using namespace korv::platform;
using korv::services::BatchRun;

namespace {

// One pixel a point: 72 pixels an inch.
constexpr int kDotsPerMeter = 2835;

QByteArray pngBytes(const Image& image)
{
    // Codes are black and white, so grey pixels carry them whole.
    QImage grey = image.toQImage().convertToFormat(QImage::Format_Grayscale8);
    grey.setDotsPerMeterX(kDotsPerMeter);
    grey.setDotsPerMeterY(kDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(grey) ? bytes : QByteArray();
}

}  // namespace

void cGUIcontrols::bindCodeOutlets(OutletBinder& binder)
{
    binder.bind("pubCodeType", pubCodeType);
    binder.bind("tfQRtext", tfQRtext);
    binder.bind("tfQRName", tfQRName);
    binder.bind("tfQRDestination", tfQRDestination);
    binder.bind("tfQRSize", tfQRSize);
    const auto wire = [this, &binder](const char* name, void (cGUIcontrols::*action)(QObject*)) {
        QAbstractButton* button = nullptr;
        if (binder.bind(QLatin1String(name), button))
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    wire("btnGenerateCode", &cGUIcontrols::hGenerateCode);
    wire("btnChooseQRDestination", &cGUIcontrols::hChooseQRDestination);
}

void cGUIcontrols::hGenerateCode(QObject*)
{
    if (indexOfSelectedItem(pubCodeType) == 0)
        hGenerateQRImage();
    else
        hGenerateBarCodeImage();
}

void cGUIcontrols::hGenerateQRImage()
{
    const std::optional<CodeFile> file = codeFile();
    if (!file)
        return;
    writeCodeImage(*file, cQRCode().QRCodeImageWithData(file->text.toUtf8(), double(intValue(tfQRSize))));
}

void cGUIcontrols::hGenerateBarCodeImage()
{
    const std::optional<CodeFile> file = codeFile();
    if (!file)
        return;
    writeCodeImage(*file, cBarCode().hBarCodeImageWithNSString(file->text, double(intValue(tfQRSize))));
}

std::optional<cGUIcontrols::CodeFile> cGUIcontrols::codeFile()
{
    // Read in this order; the fields after an empty one are not read.
    QString fields[3];
    QLineEdit* const controls[3] = {tfQRtext, tfQRName, tfQRDestination};
    for (int i = 0; i < 3; ++i) {
        fields[i] = stringValue(controls[i]);
        if (fields[i].isEmpty()) {
            hAlertWindow(QStringLiteral("Missing parameter"),
                         QStringLiteral("Sorry, we are missing some information to generate the code.\r"
                                        "Please check the input fields."));
            return std::nullopt;
        }
    }
    // The file goes inside the folder, whether its text ends with "/" or not, under a name
    // that stays in it.
    const std::optional<QString> name = SafeName::sanitize(fields[1]);
    const std::optional<QString> path = name ? SafeName::join(BatchRun::folderText(fields[2]),
                                                              *name + QStringLiteral(".png"))
                                             : std::nullopt;
    if (!path) {
        Log::line(QStringLiteral("No code image was written: \"%1\" is no file name.").arg(fields[1]));
        return std::nullopt;
    }
    return CodeFile{fields[0], *path};
}

void cGUIcontrols::writeCodeImage(const CodeFile& file, const Image& image)
{
    if (image.isNull())
        return;
    const QByteArray png = pngBytes(image);
    if (png.isEmpty()) {
        Log::line(QStringLiteral("No code image was written to %1: the PNG could not be made.").arg(file.path));
        return;
    }
    korv::services::writeFileAtomically(file.path, png);
}

void cGUIcontrols::hChooseQRDestination(QObject*)
{
    const std::optional<QString> folder = cToolBox().hChooseDirectory();
    if (!folder || !tfQRDestination)
        return;
    setStringValue(tfQRDestination, folder->endsWith(QLatin1Char('/')) ? *folder : *folder + QLatin1Char('/'));
}
