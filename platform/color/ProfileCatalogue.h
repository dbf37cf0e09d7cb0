#pragma once

#include "platform/color/IccProfile.h"

#include <QStringList>

#include <vector>

namespace korv::platform {

// The colour profiles installed on the machine, in the folders Linux colour management (colord) uses.
class ProfileCatalogue {
public:
    // The folders searched, the system's first: color/icc in each of $XDG_DATA_DIRS (default
    // /usr/local/share and /usr/share), /var/lib/colord/icc, then the user's $XDG_DATA_HOME/icc
    // (default ~/.local/share/icc) and ~/.color/icc.
    static QStringList folders();

    // Every colour-space profile (.icc, .icm) in the folders and their sub-folders, in folder
    // order and by file name, followed by the built-in sRGB and grey profiles. A profile
    // installed twice is listed twice; files that are no such profile are left out.
    static std::vector<IccProfile> installedProfiles();
};

}  // namespace korv::platform
