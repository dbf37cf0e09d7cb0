/*
 * Writes a finished edit beside its photo as a new JPEG plus a JSON sidecar, and reads such
 * sidecars back. handBack builds the JPEG's bytes once through editBytes and the sidecar's bytes
 * once through sidecarBytes. It then tries names stem_edited.jpg, stem_edited_2.jpg and so on
 * until both the JPEG's name and its sidecar's name are free, writing the JPEG first and the
 * sidecar second. readSidecar reverses sidecarBytes through the same four keys.
 */
#include "photos-extension/host/EditHandback.h"

#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/ImageSource.h"
#include "platform/paths/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace korv::host {

using platform::AtomicFile;
using platform::MetadataCodec;
using platform::ImageSource;

namespace {

// Enough names for any folder a person keeps; past them the folder is called full.
constexpr int kMostNumbers = 10000;

// The adjustment data goes in as Base64 so that any byte survives as JSON text; readSidecar
// decodes the same key.
QByteArray sidecarBytes(const platform::AdjustmentData& data, const QString& originalName)
{
    QJsonObject object;
    object.insert(QStringLiteral("formatIdentifier"), data.formatIdentifier);
    object.insert(QStringLiteral("formatVersion"), data.formatVersion);
    object.insert(QStringLiteral("data"), QString::fromLatin1(data.data.toBase64()));
    object.insert(QStringLiteral("original"), originalName);
    return QJsonDocument(object).toJson();
}

}  // namespace

QByteArray EditHandback::editBytes(const QString& photoPath, const QString& renderedPath, QString& error)
{
    // The rendering's own bytes keep its pixels as encoded; only the metadata is written in.
    const ImageSource rendered(renderedPath);
    QFile file(renderedPath);
    // A rendering in another format, or one that does not decode, gives empty bytes with the
    // reason in error.
    if (rendered.typeIdentifier() != QLatin1String("public.jpeg") || !rendered.isValid()) {
        error = QStringLiteral("the extension's rendering is no JPEG picture");
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    QByteArray bytes = file.readAll();
    // An empty file counts as a failure too, since handBack treats empty bytes as the sign that
    // editBytes failed.
    if (bytes.isEmpty()) {
        error = QStringLiteral("the extension's rendering is empty");
        return {};
    }
    // The photo's properties are written in with the rendering's upright width and height, so the
    // metadata gives the rendering's size, not the photo's.
    MetadataCodec::embed(bytes, ImageSource(photoPath).properties().uprightCopy(), rendered.uprightWidth(),
                         rendered.uprightHeight(), photoPath);
    return bytes;
}

QString EditHandback::sidecarPath(const QString& editPath)
{
    return editPath + QStringLiteral(".adjustment");
}

std::optional<EditHandback::Sidecar> EditHandback::readSidecar(const QString& editPath)
{
    const QString path = sidecarPath(editPath);
    // A link at the sidecar's name is not the edit's own sidecar.
    if (AtomicFile::stateOf(path) != AtomicFile::NameState::RegularFile)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first 64 KiB are read; text that does not parse as a JSON object gives an empty
    // object and so no sidecar.
    const QJsonObject object = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    if (object.isEmpty())
        return std::nullopt;
    Sidecar sidecar;
    sidecar.data.formatIdentifier = object.value(QStringLiteral("formatIdentifier")).toString();
    sidecar.data.formatVersion = object.value(QStringLiteral("formatVersion")).toString();
    sidecar.data.data = QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1());
    // Only the last part of the stored name is kept, so the original is always looked up in the
    // edit's own folder.
    sidecar.originalName = QFileInfo(object.value(QStringLiteral("original")).toString()).fileName();
    return sidecar;
}

EditHandback::Result EditHandback::handBack(const QString& photoPath, const QString& originalName,
                                            const QString& renderedPath, const platform::AdjustmentData& data)
{
    const QFileInfo photo(photoPath);
    // "/dir/IMG.jpg" gives "/dir/IMG_edited"; completeBaseName drops only the last suffix, so
    // "a.b.jpg" gives "a.b_edited".
    const QString stem = photo.dir().filePath(photo.completeBaseName() + QStringLiteral("_edited"));
    Result result;
    const QByteArray bytes = editBytes(photoPath, renderedPath, result.error);
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("%1: %2").arg(stem + QStringLiteral(".jpg"), result.error);
        return result;
    }
    const QByteArray sidecar = sidecarBytes(data, originalName);

    // Number 1 tries "IMG_edited.jpg" and 2 tries "IMG_edited_2.jpg". A name is skipped when
    // either the JPEG or its sidecar name is in use, so a leftover sidecar alone also blocks it.
    for (int number = 1; number <= kMostNumbers; ++number) {
        const QString path = stem + (number > 1 ? QStringLiteral("_%1").arg(number) : QString()) + QStringLiteral(".jpg");
        if (AtomicFile::stateOf(path) != AtomicFile::NameState::Free
            || AtomicFile::stateOf(sidecarPath(path)) != AtomicFile::NameState::Free)
            continue;
        QString error;
        if (!AtomicFile::writeNew(path, bytes, &error)) {
            // The name was free at the check but is not now: another writer took it in between, so
            // the next number is tried. Any other failure ends the hand-back.
            if (AtomicFile::stateOf(path) != AtomicFile::NameState::Free)
                continue;  // taken meanwhile: the next name
            result.error = QStringLiteral("%1: %2").arg(path, error);
            return result;
        }
        if (!AtomicFile::writeNew(sidecarPath(path), sidecar, &error)) {
            // The edit without its sidecar would be taken for an untouched photo next time.
            ::unlink(QFile::encodeName(path).constData());
            result.error = QStringLiteral("%1: %2").arg(sidecarPath(path), error);
            return result;
        }
        result.editPath = path;
        return result;
    }
    // Reached only after all 10000 names were skipped.
    result.error = QStringLiteral("%1: every name up to _%2 is taken").arg(stem + QStringLiteral(".jpg")).arg(kMostNumbers);
    return result;
}

}  // namespace korv::host
