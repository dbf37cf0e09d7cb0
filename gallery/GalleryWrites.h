#pragma once

#include "services/BatchRun.h"

#include <QString>

namespace korv::gallery {

// Why a file of the gallery was not written, as the run's results name it: a link or something
// other than a file at its name, else plainly not written.
services::BatchRun::Reason reasonNotWritten(const QString& path);

}  // namespace korv::gallery
