// The code panel: a QR code or a Code 128 barcode of a text, written as a PNG file.
#include "app/cGUIcontrols.h"

#include "platform/graphics/Image.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/SafeName.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "services/BatchRun.h"
#include "services/cBarCode.h"
#include "services/cQRCode.h"
#include "services/cToolBox.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>

using namespace korv::platform;
using korv::services::BatchRun;

namespace {

// One pixel a point: 72 pixels an inch.
constexpr int kDotsPerMeter = 2835;
// The first text of every refusal alert in this file, so each case differs only in the reason that
// follows it.
const QString kNotWritten = QStringLiteral("No code was written.");

// Codes are black and white, so grey pixels carry them whole.
QImage greyPicture(const Image& image)
{
    // The same grey image is later compared with what the file reads back as, so the PNG and the
    // check both start from this one conversion.
    QImage grey = image.toQImage().convertToFormat(QImage::Format_Grayscale8);
    grey.setDotsPerMeterX(kDotsPerMeter);
    grey.setDotsPerMeterY(kDotsPerMeter);
    return grey;
}

// Encodes into memory before anything touches the disk, so a failed encode leaves the destination
// alone. An empty array means failure, and writeCodeImage tests for exactly that.
QByteArray pngBytes(const QImage& grey)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(grey) ? bytes : QByteArray();
}

// True when the file holds exactly the picture.
bool readsBackAs(const QString& path, const QImage& grey)
{
    // A missing or unreadable file reads as a null image and counts as a mismatch. The read image
    // is converted to Grayscale8 first so the comparison is of pixels, not of formats.
    QImageReader reader(path, "png");
    const QImage read = reader.read();
    return !read.isNull() && read.convertToFormat(QImage::Format_Grayscale8) == grey;
}

// "Size too small for this text: …" when size is under the smallest readable one.
QString sizeProblem(int size, int smallest)
{
    // An empty result means the size is fine, and callers test only for emptiness. For example,
    // size 20 with smallest 25 gives the message naming 25, while size 25 or more gives an empty
    // string.
    return size < smallest ? QStringLiteral("Size too small for this text: choose at least %1.").arg(smallest)
                           : QString();
}

}  // namespace

void cGUIcontrols::bindCodeOutlets(OutletBinder& binder)
{
    binder.bind("pubCodeType", pubCodeType);
    binder.bind("tfQRtext", tfQRtext);
    binder.bind("tfQRName", tfQRName);
    binder.bind("tfQRDestination", tfQRDestination);
    binder.bind("tfQRSize", tfQRSize);
    // Binds the named button and connects its click to the member action, passing the button as
    // the sender. A name the binder cannot bind leaves that action unconnected.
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
    // Index 0 of the code-type pop-up makes a QR code; every other index makes a Code 128 barcode.
    if (indexOfSelectedItem(pubCodeType) == 0)
        hGenerateQRImage();
    else
        hGenerateBarCodeImage();
}

void cGUIcontrols::hGenerateQRImage()
{
    // Fields and path are checked first, so a missing field is reported before any size problem.
    const std::optional<CodeFile> file = codeFile();
    if (!file)
        return;
    const int size = intValue(tfQRSize);
    // Measured on the same UTF-8 bytes that get encoded. A result of 0 means the text does not fit
    // in a QR code at all.
    const int smallest = cQRCode::smallestReadableSize(file->text.toUtf8());
    if (smallest == 0) {
        hAlertWindow(kNotWritten, QStringLiteral("The text is too long for a QR code."));
        return;
    }
    if (const QString problem = sizeProblem(size, smallest); !problem.isEmpty()) {
        hAlertWindow(kNotWritten, problem);
        return;
    }
    // The size is checked against the smallest readable one, so the generator only gets sizes at
    // or above it.
    writeCodeImage(*file, cQRCode().QRCodeImageWithData(file->text.toUtf8(), double(size)));
}

void cGUIcontrols::hGenerateBarCodeImage()
{
    const std::optional<CodeFile> file = codeFile();
    if (!file)
        return;
    const int size = intValue(tfQRSize);
    // The barcode measures the text as it stands, not as UTF-8, and 0 marks text it cannot encode.
    const int smallest = cBarCode::smallestReadableSize(file->text);
    if (smallest == 0) {
        hAlertWindow(kNotWritten, QStringLiteral("Code 128 takes ASCII text only."));
        return;
    }
    if (const QString problem = sizeProblem(size, smallest); !problem.isEmpty()) {
        hAlertWindow(kNotWritten, problem);
        return;
    }
    writeCodeImage(*file, cBarCode().hBarCodeImageWithNSString(file->text, double(size)));
}

std::optional<cGUIcontrols::CodeFile> cGUIcontrols::codeFile()
{
    // Read in this order; the fields after an empty one are not read.
    QString fields[3];
    // Order of reading: text, then file name, then destination.
    QLineEdit* const controls[3] = {tfQRtext, tfQRName, tfQRDestination};
    for (int i = 0; i < 3; ++i) {
        fields[i] = stringValue(controls[i]);
        if (fields[i].isEmpty()) {
            // One alert covers whichever field is missing.
            hAlertWindow(QStringLiteral("Missing parameter"),
                         QStringLiteral("Sorry, we are missing some information to generate the code.\r"
                                        "Please check the input fields."));
            return std::nullopt;
        }
    }
    // The file goes inside the folder, whether its text ends with "/" or not, under a name
    // that stays in it.
    const QString folder = BatchRun::folderText(fields[2]);
    // An unusable name gives nullopt, and so does a join that would leave the folder. Both cases
    // end in the same "is no file name" refusal.
    const std::optional<QString> name = SafeName::sanitize(fields[1]);
    const std::optional<QString> path = name ? SafeName::join(folder, *name + QStringLiteral(".png")) : std::nullopt;
    // Logs, alerts and yields nullopt, so each refusal is a single return.
    const auto refuse = [this](const QString& why) {
        Log::line(QStringLiteral("No code image was written: %1").arg(why));
        hAlertWindow(kNotWritten, why);
        return std::nullopt;
    };
    // The name is checked before the folder, so a bad name is the reason given even when the
    // folder is missing too.
    if (!path)
        return refuse(QStringLiteral("\"%1\" is no file name.").arg(fields[1]));
    // False both for a missing folder and for a path that is a file.
    if (!QFileInfo(folder).isDir())
        return refuse(QStringLiteral("The folder %1 does not exist.").arg(folder));
    return CodeFile{fields[0], *path};
}

// Steps in order: a null picture, the grey conversion, the PNG encoding, the atomic write, then a
// read-back check; the first failing step logs and alerts with the path and stops.
void cGUIcontrols::writeCodeImage(const CodeFile& file, const Image& image)
{
    const QString fileName = QFileInfo(file.path).fileName();
    const auto fail = [this, &file](const QString& why) {
        const QString line = QStringLiteral("%1 was not written: %2.").arg(file.path, why);
        Log::line(line);
        hAlertWindow(kNotWritten, line);
    };
    // A null picture is how the generators report that they could not draw at the requested size.
    if (image.isNull()) {
        fail(QStringLiteral("the picture could not be made at this size"));
        return;
    }
    const QImage grey = greyPicture(image);
    const QByteArray png = pngBytes(grey);
    if (png.isEmpty()) {
        fail(QStringLiteral("the PNG could not be made"));
        return;
    }
    QString reason;
    // AtomicFile fills reason on failure, and that text is reported as it is.
    if (!AtomicFile::write(file.path, png, &reason)) {
        fail(reason);
        return;
    }
    // Runs only after a successful write; a mismatch is reported, but the written file is left in
    // place.
    if (!readsBackAs(file.path, grey)) {
        fail(QStringLiteral("the file does not read back as the code"));
        return;
    }
    showRunSummary(QStringLiteral("%1 written to %2").arg(fileName, BatchRun::folderText(QFileInfo(file.path).path())));
}

void cGUIcontrols::hChooseQRDestination(QObject*)
{
    // nullopt means the panel was dismissed; the field is also left alone when its outlet was
    // never bound.
    const std::optional<QString> folder = cToolBox().hChooseDirectory();
    if (!folder || !tfQRDestination)
        return;
    // The field always ends up ending with "/", whether or not the chosen folder did.
    setStringValue(tfQRDestination, folder->endsWith(QLatin1Char('/')) ? *folder : *folder + QLatin1Char('/'));
}
