#pragma once

#include "platform/paths/HeldFolder.h"

#include <QString>
#include <QStringList>

namespace korv::gallery {

// Where the lightbox's scripts and pictures are kept: every file of this resource folder goes
// into each gallery's "QVlmlightbox/".
inline const QString kLightboxAssets = QStringLiteral(":/lightbox");

// Copies each file of the folder `from` (a folder of the program's resources, or any other)
// to the folder `to` inside the gallery folder where nothing stands at its name yet: a file
// there (an edited asset of an earlier gallery) is kept, and a link there is neither replaced
// nor followed. `to` is spelled from the held gallery folder's path and reached from its handle,
// the folders below it on the way never entered through a link (AtomicFile::writeNewBelow). A copy is a new file with
// the usual permissions (0666 less the umask), never read-only. One that cannot be written goes
// to `notWritten` (when given) as "<file>: <reason>"; each one written goes to `written` (when
// given) by its path.
void copyAbsentFiles(const QString& from, const korv::platform::HeldFolder& galleryFolder, const QString& to,
                     QStringList* notWritten, QStringList* written = nullptr);

}  // namespace korv::gallery
