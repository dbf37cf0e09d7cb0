#pragma once

#include <QString>

struct _VipsImage;

namespace korv::platform {

// Starts libvips once per process. Files are only ever opened with the loader of the
// format their content shows (see ImageSource), never by libvips guessing.
void ensureVips();
// Several photos processed at once share the cores: each save and resample started from then on
// uses cores ÷ photos threads (at least one) instead of one thread per core each, which would
// multiply threads and their tile buffers. 1 gives them every core again.
void setVipsPhotosAtOnce(int photos);
// Gives the pipeline that computes `image` its share of the cores, as a thread count on the
// image itself (its "concurrency" field, read once when libvips starts computing it). libvips'
// process-wide thread count is never changed after start: a running save reads it at several
// points, and the sizes it picked at the first must hold at the last.
void shareVipsCores(_VipsImage* image);
// The pending libvips error text, cleared.
QString takeVipsError();

}  // namespace korv::platform
