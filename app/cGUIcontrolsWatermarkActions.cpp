// The small actions of the watermark panels: the simulation-mode box, the photo-property tags
// of the file-name text, the folder choosers whose answer nothing keeps, and the HTML hint.
#include "app/cGUIcontrols.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Outlets.h"
#include "services/cToolBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextCursor>

// The pop-up and the insert button are looked up inside the grpOutputNames group, not across the
// whole window. Each click is connected only when its control was found, so a missing outlet
// leaves that action unwired.
void cGUIcontrols::bindWatermarkActionOutlets(korv::platform::OutletBinder& binder)
{
    binder.bind("cbWMSimulationMode", cbWMSimulationMode);
    binder.bind("tvFileName", tvFileName);
    // The Text tab has a placeholder pop-up and button of the same names, the watermark's.
    QWidget* outputNames = nullptr;
    binder.bind("grpOutputNames", outputNames);
    binder.bind(outputNames, "pubPhotoProperties", pubPhotoProperties);
    binder.bind(outputNames, "btnInsertPhotoProperty", btnInsertPhotoProperty);
    if (cbWMSimulationMode)
        connect(cbWMSimulationMode, &QAbstractButton::clicked, this,
                [this] { hTxtSimulationModePressed(cbWMSimulationMode); });
    if (btnInsertPhotoProperty)
        connect(btnInsertPhotoProperty, &QAbstractButton::clicked, this,
                [this] { hInsertPhotoProperty(btnInsertPhotoProperty); });
}

// A click that leaves the box checked is undone at once, so after this handler a bound box is
// unchecked.
void cGUIcontrols::hTxtSimulationModePressed(QObject*)
{
    if (cbWMSimulationMode && cbWMSimulationMode->isChecked())
        cbWMSimulationMode->setChecked(false);
}

// The image panel shares the text handler and the same box; both ignore the sender.
void cGUIcontrols::hImgSimulationModePressed(QObject* sender) { hTxtSimulationModePressed(sender); }

void cGUIcontrols::hInsertPhotoProperty(QObject*)
{
    // Index 0 gives the width tag and 1 the height tag. Any other index, including no selection,
    // gives an empty tag and inserts nothing.
    const int index = korv::platform::indexOfSelectedItem(pubPhotoProperties);
    const QString tag = index == 0 ? QStringLiteral("<[IMGW]>") : index == 1 ? QStringLiteral("<[IMGH]>") : QString();
    if (tvFileName && !tag.isEmpty()) {
        // A cursor of its own is moved to the end, so the tag always follows the existing text
        // whatever the user's cursor position. For example, "photo_" becomes "photo_<[IMGW]>".
        QTextCursor end(tvFileName->document());
        end.movePosition(QTextCursor::End);
        end.insertText(tag);
    }
    // The notification is posted even when no tag was inserted.
    korv::platform::NotificationCenter::instance().post(QStringLiteral("cbTextWatermarkMetaDataEntred"));
}

// A temporary cToolBox is made for each call.
void cGUIcontrols::hChooseTxtWmDestinationFolder(QObject*) { cToolBox().hChooseDirectory(); }

void cGUIcontrols::hChooseImgWmDestinationFolder(QObject*) { cToolBox().hChooseDirectory(); }

void cGUIcontrols::hCallEditor(QObject*) { hAlertWindow(QStringLiteral("html code supported"), QStringLiteral("alert")); }

void cGUIcontrols::hChooseMainResizeFunction(QObject*) {}

void cGUIcontrols::hShowTxtWmDestinationFolderContent(QObject*) {}

void cGUIcontrols::hShowImgWmDestinationFolderContent(QObject*) {}

void cGUIcontrols::hShowTessvikAppSupportFolderContent(QObject*) {}
