#pragma once

#include <QString>

namespace korv::test {

// The portrait skimage/data/astronaut.png (public domain, 512 × 512, one frontal face), taken
// from Debian's python3-skimage package file without installing it. The package file is
// fetched with `apt-get download` the first time; empty when that is not possible (offline).
QString astronautPortrait();

}  // namespace korv::test
