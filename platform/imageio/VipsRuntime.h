#pragma once

#include <QString>

namespace korv::platform {

// Starts libvips once per process. Files are only ever opened with the loader of the
// format their content shows (see ImageSource), never by libvips guessing.
void ensureVips();
// The pending libvips error text, cleared.
QString takeVipsError();

}  // namespace korv::platform
