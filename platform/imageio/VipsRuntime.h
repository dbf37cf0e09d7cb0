#pragma once

#include <QString>

struct _VipsImage;

namespace korv::platform {

// Starts libvips once per process. Files are only ever opened with the loader of the
// format their content shows (see ImageSource), never by libvips guessing: no other loader is
// left to it (keepOnlyFormatLoaders).
void ensureVips();
// Several photos processed at once share the cores: each pipeline given its share from then on
// (shareVipsCores) uses cores ÷ photos threads (at least one) instead of one thread per core
// each, which would multiply threads and their tile buffers. 1 gives them every core again.
void setVipsPhotosAtOnce(int photos);
// Gives the pipeline that computes `image` its share of the cores, as a thread count on the
// image itself (its "concurrency" field, read once when libvips starts computing it). Saves,
// resamples and comparisons take their share so; whatever is not given one runs on libvips'
// process-wide thread count, one thread, set at start and never changed after (see ensureVips).
void shareVipsCores(_VipsImage* image);
// The pending libvips error text, cleared.
QString takeVipsError();

}  // namespace korv::platform
