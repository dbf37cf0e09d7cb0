#pragma once

#include <QString>

namespace korv::test {

// The family fontconfig itself matches for a family name ("Serif" gives "DejaVu Serif"), asked
// without Pango: an oracle beside the program's own resolution. Empty when nothing matches.
QString fontconfigFamily(const QString& name);

}  // namespace korv::test
