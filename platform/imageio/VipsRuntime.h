#pragma once

#include <QString>

namespace korv::platform {

// Starts libvips once per process. Files are only ever opened with the loader of the
// format their content shows (see ImageSource), never by libvips guessing.
void ensureVips();
// Several photos processed at once share the cores: each libvips pipeline then runs on
// cores ÷ photos threads (at least one) instead of one thread per core each, which would
// multiply threads and their tile buffers. 1 gives libvips every core again.
void setVipsPhotosAtOnce(int photos);
// The pending libvips error text, cleared.
QString takeVipsError();

}  // namespace korv::platform
