#pragma once

class QMainWindow;
class cAppUpdater;
class cGUIcontrols;
class cSheetControl;

namespace korv {

// The main window's menu bar: "Preferences…" in the Edit menu, and a Help menu (objectName
// "menuHelp") with the information sheets that no panel has a button for. Functions that
// bring help of their own add their items to that menu.
class MainMenu {
public:
    static void install(QMainWindow& window, cSheetControl& sheets);
    // The maker's web pages and "Check for updates…" (the running build) at the end of the
    // Help menu.
    static void addWebPagesAndUpdates(QMainWindow& window, cGUIcontrols& controls, cAppUpdater& updater);
};

}  // namespace korv
