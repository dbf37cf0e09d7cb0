#include "gallery/GalleryAssets.h"

#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"

#include <QDir>
#include <QFile>

using korv::platform::AtomicFile;

namespace korv::gallery {

void copyAbsentFiles(const QString& from, const korv::platform::HeldFolder& galleryFolder, const QString& to,
                     QStringList* notWritten, QStringList* written)
{
    const QDir folder(from);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        const QString target = QDir(to).filePath(name);
        // Something at the name: an asset kept. A folder on the way that cannot be entered
        // is no asset: the write below says why.
        const auto found = [&] {
            const AtomicFile::NameState state = AtomicFile::stateBelow(galleryFolder, target);
            return state != AtomicFile::NameState::Free && state != AtomicFile::NameState::Unreachable;
        };
        if (found())
            continue;
        QFile source(folder.filePath(name));
        QString error;
        if (source.open(QIODevice::ReadOnly)
            && AtomicFile::writeNewBelow(galleryFolder, target, source.readAll(), &error)) {
            if (written)
                *written << target;
            continue;
        }
        if (error.isEmpty())
            error = source.errorString();
        korv::platform::Log::line(QStringLiteral("Gallery: %1 not copied, %2").arg(target, error));
        // Taken meanwhile by something else: it stays as it is, like an asset found there.
        if (!found() && notWritten)
            *notWritten << QStringLiteral("%1: %2").arg(target, error);
    }
}

}  // namespace korv::gallery
