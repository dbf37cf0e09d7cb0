// The common destination folder of batch runs: chosen in a folder panel, shown in the file
// manager.
#include "app/cGUIcontrols.h"
#include "platform/ui/BreakableText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>

using namespace korv::platform;

void cGUIcontrols::hChooseScalingDestinationFolder(QObject*)
{
    OpenPanelOptions options;
    options.message = QStringLiteral("*** Choose destination folder ***");
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    options.canCreateDirectories = true;
    // Folders only, a single choice, and new folders may be made from the panel.
    const QStringList chosen = Dialogs::openFiles(wwMainWindow, options);
    // An empty list or an empty first entry is treated as a dismissed panel; an unbound field also
    // ends here.
    if (chosen.isEmpty() || chosen.first().isEmpty() || !tfImageDestinationFolder)
        return;
    QString folder = chosen.first();
    // Stored with a trailing "/", like the code destination field.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    tfImageDestinationFolder->setText(folder);
    tfImageDestinationFolder->setToolTip(toolTipText(folder));
}

void cGUIcontrols::hShowDestinationFolderInFinder(QObject*)
{
    // Passes the field's text exactly as stored.
    revealFolder(stringValue(tfImageDestinationFolder));
}
