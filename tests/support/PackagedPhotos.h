#pragma once

// Real-world photos taken from Debian package files without installing the packages.

#include <QString>

namespace korv::test {

// A file of a Debian package (path inside it, like "usr/share/..."): the package file is
// fetched with `apt-get download` the first time and the file kept in the build's fixture
// folder for later runs. Empty when that is not possible (offline, no such package or file).
QString debianPackageFile(const QString& package, const QString& pathInPackage);

// A real camera photo as it stands in Debian's mate-backgrounds package: Elephants_5640x3172.jpg,
// a Sony DSC-RX100M4 picture saved by GIMP, with a makernote whose offsets are shifted and an
// XMP packet with duplicated properties. Empty when it cannot be had.
QString cameraPhoto();

}  // namespace korv::test
