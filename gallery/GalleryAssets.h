#pragma once

#include <QString>
#include <QStringList>

namespace korv::gallery {

// Where the lightbox's scripts and pictures are kept: every file of this resource folder goes
// into each gallery's "QVlmlightbox/".
inline const QString kLightboxAssets = QStringLiteral(":/lightbox");

// Copies each file of the folder `from` (a folder of the program's resources, or any other)
// to the folder `to` where nothing stands at its name yet: a file there (an edited asset of an
// earlier gallery) is kept, and a link there is neither replaced nor followed. A copy is a new
// file with the usual permissions (0666 less the umask), never read-only. One that cannot be
// written goes to `notWritten` (when given) as "<file>: <reason>".
void copyAbsentFiles(const QString& from, const QString& to, QStringList* notWritten);

}  // namespace korv::gallery
