#pragma once

#include <QByteArrayList>
#include <QString>

// The colour archives that once stopped a decoder, kept as text: one Base64 archive a line,
// "#" starting a comment. The colour fuzzer decodes them first on every run and the presets
// window applies them, so none can come back unseen.
namespace korv::test {

// The archives of the file; empty when it cannot be read.
QByteArrayList colourCrashSeeds(const QString& path);

}  // namespace korv::test
