#pragma once

#include <QString>

namespace korv::test {

// One family from two foundries, as Debian's URW fonts come: two copies of DejaVu Serif put into
// the private home's fonts folder as "Korvalume Twin", one from the foundry "alpha", one from
// "beta". fontconfig and the text drawing of this thread and of the batch's workers learn of
// each change at once.
class TwinFonts {
public:
    static inline const QString kFamily = QStringLiteral("Korvalume Twin");
    // The family the copies draw with.
    static inline const QString kDrawnLike = QStringLiteral("DejaVu Serif");

    static void install();
    // Both copies gone, as a font removed since a preset was saved.
    static void remove();
    // The copies that are left and the private configuration gone, so that the next test of
    // the process starts without them.
    static void uninstall();
};

}  // namespace korv::test
