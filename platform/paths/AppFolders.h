#pragma once

#include <QString>

namespace korv::platform {

// The application's own folders. The program keeps its scratch and support files here and
// never empties anything outside the container home.
//
//   data home         $XDG_DATA_HOME, or ~/.local/share when that is unset, empty or relative
//   container home    data home + "/Korvalume"     (the application's private home folder)
//   scratch folder    container home + "/Temp"
//   Application Support = data home; the presets live in "TessvikAppCom/Korvalume9.sql" there
//
// Paths carry no trailing "/". They are read from the environment on every call, so a test
// that points XDG_DATA_HOME elsewhere is followed at once.
class AppFolders {
public:
    static QString dataHome();
    static QString containerHome();
    static QString scratchFolder();
    static QString applicationSupport();
    static QString presetsFolder();
    static QString presetsFile();

    // Create the folder with every missing parent; the container and the scratch folder are
    // private to the user (mode 0700). True when the folder exists afterwards.
    static bool createContainerHome();
    static bool createScratchFolder();
    static bool createPresetsFolder();
};

}  // namespace korv::platform
