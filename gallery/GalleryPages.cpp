#include "gallery/GalleryPages.h"

namespace korv::gallery {

void writeGalleryPages(const PageModel&, services::BatchRun*) {}

}  // namespace korv::gallery
