/*
 * Finds the skimage astronaut portrait inside Debian's python3-skimage package file through
 * debianPackageFile, without installing the package.
 */
#include "support/AstronautFixture.h"

#include "support/PackagedPhotos.h"

namespace korv::test {

QString astronautPortrait()
{
    return debianPackageFile(QStringLiteral("python3-skimage"),
                             QStringLiteral("usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
}

}  // namespace korv::test
