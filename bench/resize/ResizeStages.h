#pragma once

#include <QStringList>

namespace korv::bench {

// Resizes each file to 1600 pixels wide into folder, one photo at a time, and prints the median
// wall and CPU time of each stage of the engine's resize (header, decode and resample, write,
// the whole photo) beside vipsthumbnail doing one of them on one thread.
void printResizeStages(const QStringList& files, const QString& folder);

}  // namespace korv::bench
