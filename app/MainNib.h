#pragma once

#include "app/AppDelegate.h"
#include "app/PhotoListModel.h"
#include "app/cAppUpdater.h"
#include "app/cColorWellHandling.h"
#include "app/cSharing.h"
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "app/cSheetControl.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "gallery/cResponsiveDesign.h"
#include "platform/ui/ArrayController.h"
#include "platform/ui/Outlets.h"
#include "presets/cPresetManager.h"
#include "services/cPhotosLink.h"
#include "services/QVFileSorterRoutine.h"
#include "services/mMeta.h"
#include "watermark/QVWatermark.h"

#include <QMap>
#include <QStringList>

#include <list>
#include <memory>

class QDialog;
class QWidget;
class mainAppWindow;

namespace korv {

// The main window as the program's forms describe it: loads every form, makes the long-lived
// objects, hands each its controls by name and connects the controls' actions. Everything
// lives as long as this object.
class MainNib {
public:
    MainNib();
    ~MainNib();
    MainNib(const MainNib&) = delete;
    MainNib& operator=(const MainNib&) = delete;

    // One line for each form that did not load and each control an object asked for that the
    // forms lack or hold as another kind ("tfCropWidth: not found"). Empty when all is well.
    QStringList problems() const;

    mainAppWindow* window() const { return m_window.get(); }
    // The window or the top widget of a loaded form by its name ("wwMainWindow", "mainContent",
    // "vwAddTint", "wwAlertWindow").
    QWidget* form(const QString& name) const { return m_forms.value(name); }

    PhotoListModel photoList;
    // The rename-action list: entries under the key "cActions", shared by every object that
    // renames output files.
    korv::platform::ArrayController renameActions{QStringLiteral("cActions"), QStringLiteral("C-Action")};
    QVImageHandling imageHandling;
    QVColorConversions colorConversions;
    // The watermark panel and its runs.
    QVWatermark watermark;
    mMeta meta;
    // The link to the photo library; it waits for the library's changes in hand when it goes.
    cPhotosLink photosLink;
    cGUIcontrols guiControls;
    cCollectionViewController collectionViewController;
    AppDelegate appDelegate;
    cSheetControl sheetControl;
    // Pairs the colour wells with their hexadecimal fields.
    cColorWellHandling colorWellHandling;
    // The share menu of the selected photo.
    cSharing sharing;
    cAppUpdater appUpdater;
    QVFileSorterRoutine fileSorterRoutine;
    // The web gallery's pane and its export run.
    cResponsiveDesign responsiveDesign;
    // The presets sheet and the presets of the option panels.
    cPresetManager presetManager;

private:
    void loadForms();
    korv::platform::OutletBinder& binder(const QStringList& formNames);
    void bindOutlets();
    void bindImageHandling();
    void bindColorConversions();
    void bindWatermark();
    void connectActions();
    // Ctrl+O adds photos, Delete removes the selected one, Ctrl+Q closes the window.
    void connectShortcuts();
    // A size that fits the screen, centred in it.
    void placeOnScreen();

    // Forms not yet placed in the window belong here.
    std::unique_ptr<QWidget> m_holder;
    std::unique_ptr<mainAppWindow> m_window;
    QMap<QString, QWidget*> m_forms;
    std::list<korv::platform::OutletBinder> m_binders;
    QStringList m_problems;
};

}  // namespace korv
