#pragma once

#include <QStringList>

namespace korv::bench {

// Six PNGs of 15780 × 15780 pixels (249 megapixels, just under the pixel limit), 8-bit and
// then 16-bit, made with the vips tool: listed at once in the photo browser, and one of them
// resized by the process button, each in a process of its own so that its peak memory is its
// own. Prints the figures beside vipsthumbnail on the same files; false when a step failed.
// Without withResize only the lists are measured.
bool benchLargePhotos(const QString& program, bool withResize);

// The measured steps, run by benchLargePhotos() in a child process: "--list-large FILE..."
// lists the files through the photo panel, "--resize-large FILE FOLDER" resizes one to 1600
// pixels wide into the folder. Answers the exit status, or -1 when arguments name no step.
int runLargePhotoStep(const QStringList& arguments);

}  // namespace korv::bench
