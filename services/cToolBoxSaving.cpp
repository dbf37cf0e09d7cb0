// Save panels: a copy of a photo in another type, text and data files, a project folder.
#include "services/cToolBox.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "platform/log/Log.h"
#include "platform/paths/SafeName.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/UiLoader.h"
#include "services/FileSystemOps.h"
#include "services/cNSFileHandling.h"
#include "services/cNSStringHandling.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

using korv::platform::Dialogs;
using korv::platform::Log;
using korv::platform::OpenPanelOptions;
using korv::platform::SafeName;
using korv::platform::SavePanelOptions;
using korv::platform::TypeIdentifiers;

namespace {

// The types a copy can be saved as: those the conversion writes, HEIC aside.
bool isCopyType(const QString& type)
{
    // The first conversion format whose name matches decides the answer. A match answers true
    // unless that format is HEIC.
    for (const korv::platform::ImageFormat* format : korv::platform::ImageFormats::conversionFormats())
        if (type == format->name)
            return format->format != korv::platform::FileFormat::Heic;
    // A name that no conversion format carries answers false.
    return false;
}

// Panels open over whichever window of the program has focus. When none has, this is null, as
// QApplication::activeWindow answers.
QWidget* panelParent() { return QApplication::activeWindow(); }

// The path a panel answered, its name made safe and kept inside the folder it names; nothing
// when the name is refused or an item that is no plain file (a link, a folder) lies there.
std::optional<QString> writablePath(const QString& chosen)
{
    const QFileInfo info(chosen);
    // The folder and the name are joined again through SafeName. A name it refuses yields nothing
    // rather than a path.
    const std::optional<QString> path = SafeName::join(info.path(), info.fileName());
    if (!path)
        return std::nullopt;
    const QFileInfo target(*path);
    // An existing regular file may be overwritten. isSymLink is tested as well because
    // QFileInfo::isFile follows links, so a link to a file would otherwise pass as a plain file.
    if (korv::services::itemExists(*path) && (target.isSymLink() || !target.isFile()))
        return std::nullopt;
    return path;
}

// A name that SafeName refuses is suggested as the empty text.
QString suggested(const QString& name) { return SafeName::sanitize(name).value_or(QString()); }

// Extensions are compared by the identifier they map to, not by their spelling.
QString identifierOf(const QString& extension) { return TypeIdentifiers::preferredIdentifierForExtension(extension); }

// The chosen path with the extension of the type. An extension of another type of the list
// goes first: the panel may have put the type that was chosen when it opened there, so
// "Holiday.png" becomes "Holiday.jpeg" once "jpeg" is chosen.
QString withTypeExtension(QString path, const QString& type, const QStringList& offered)
{
    const QString wanted = identifierOf(type);
    // Identifiers of every offered type except the wanted one: only these may be stripped from the
    // end of the name.
    QStringList others;
    for (const QString& other : offered)
        if (identifierOf(other) != wanted)
            others << identifierOf(other);
    // QFileInfo is rebuilt from the shortened path on each pass, so stacked suffixes go one by
    // one. For offered png, gif and jpeg with type jpeg, "Holiday.png.gif" loses ".gif", then
    // ".png". The completeBaseName test stops at a name like ".png", which would otherwise lose
    // all of itself.
    for (QFileInfo info(path); !info.completeBaseName().isEmpty() && others.contains(identifierOf(info.suffix()));
         info = QFileInfo(path))
        path.chop(info.suffix().size() + 1);
    const QString suffix = QFileInfo(path).suffix();
    // A remaining suffix that already maps to the wanted identifier is kept as typed. Otherwise
    // the type is appended, so "Holiday" becomes "Holiday.jpeg".
    if (suffix.isEmpty() || identifierOf(suffix) != wanted)
        path += QLatin1Char('.') + type;
    return path;
}

}  // namespace

void cToolBox::loadFormats()
{
    // The accessory is loaded once. Later calls return here, so the controls are not bound again
    // and no second set of connections is made.
    if (m_formats)
        return;
    m_formats.reset(korv::platform::loadUi(QStringLiteral(":/ui/toolbox/wwFormats.ui")));
    korv::platform::OutletBinder binder({m_formats.get()});
    binder.bind("wwFormats", wwFormats);
    binder.bind("pubFileType", pubFileType);
    binder.bind("pubJPEGcompression", pubJPEGcompression);
    // The connections use m_formats as their context, so they end when that widget does. A control
    // missing from the .ui file stays null and gets no connection.
    if (pubFileType)
        QObject::connect(pubFileType, &QComboBox::activated, m_formats.get(), [this] { hChooseFileType(pubFileType); });
    if (pubJPEGcompression)
        QObject::connect(pubJPEGcompression, &QComboBox::activated, m_formats.get(),
                         [this] { hChooseCompType(pubJPEGcompression); });
}

// Runs when a type is picked in the accessory while the panel is open. It narrows the panel's
// allowed types to that one type, and compression can be chosen only for "jpeg".
void cToolBox::hChooseFileType(QObject*)
{
    myFileType = korv::platform::titleOfSelectedItem(pubFileType);
    extensions = {myFileType};
    korv::platform::setEnabled(pubJPEGcompression, myFileType == QLatin1String("jpeg"));
}

void cToolBox::hChooseCompType(QObject*) { myCompType = korv::platform::titleOfSelectedItem(pubJPEGcompression); }

std::optional<cToolBox::SavedCopy> cToolBox::hSaveDialogFile(const QString& sourcePath)
{
    const QString baseName = cNSStringHandling::deletingPathExtension(QFileInfo(sourcePath).fileName());
    loadFormats();
    // Read before the panel opens: if the user never touches the popup, hChooseFileType never runs
    // and the type shown is the one used.
    myFileType = korv::platform::titleOfSelectedItem(pubFileType);
    extensions = {myFileType};

    SavePanelOptions options;
    options.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    options.suggestedName = suggested(baseName);
    options.allowedTypes = extensions;
    // The type and compression popups appear inside the save panel itself.
    options.accessory = wwFormats;
    const QString chosen = Dialogs::saveFile(panelParent(), options);
    if (chosen.isEmpty())
        return std::nullopt;
    // Compression is read after the panel closes, since it may have been changed in the accessory.
    myCompType = korv::platform::titleOfSelectedItem(pubJPEGcompression);

    // Checked after the panel closes, because the type may have been changed inside it.
    if (!isCopyType(myFileType)) {
        Log::line(QStringLiteral("A copy cannot be saved as \"%1\".").arg(myFileType));
        return std::nullopt;
    }
    const std::optional<QString> target =
        writablePath(withTypeExtension(chosen, myFileType, korv::platform::itemTitles(pubFileType)));
    if (!target) {
        Log::line(QStringLiteral("Failed to write image to %1").arg(chosen));
        return std::nullopt;
    }
    // The conversion logs its own failures.
    if (!cNSFileHandling().hConvertFileType(sourcePath, myFileType, myCompType, *target).written)
        return std::nullopt;
    // baseName is the source file's name without its extension, not the name chosen in the panel.
    return SavedCopy{QUrl::fromLocalFile(*target), myFileType, baseName};
}

void cToolBox::hSaveWriteDialogFile(const QString& type, const QString& text, const QString& suggestedName)
{
    // The type becomes the end of a file name.
    if (SafeName::sanitize(type) != type) {
        Log::line(QStringLiteral("No file can be saved with the type \"%1\".").arg(type));
        return;
    }
    SavePanelOptions options;
    // No folder is set, so the panel opens wherever it chooses.
    options.suggestedName = suggested(suggestedName);
    options.allowedTypes = {type};
    const QString chosen = Dialogs::saveFile(panelParent(), options);
    if (chosen.isEmpty())
        return;
    // A failed write logs its own reason.
    const std::optional<QString> path = writablePath(chosen);
    if (!path)
        Log::line(QStringLiteral("Failed to write %1").arg(chosen));
    else
        korv::services::writeFileAtomically(*path, text.toUtf8());
}

// Answers the path written, or the empty text on cancel, on a refused path or on a failed write.
// The only allowed type is "c-action".
QString cToolBox::hSaveNSDataWriteDialogFile(const QByteArray& data, const QString& suggestedName)
{
    SavePanelOptions options;
    options.suggestedName = suggested(suggestedName);
    options.allowedTypes = {QStringLiteral("c-action")};
    const QString chosen = Dialogs::saveFile(panelParent(), options);
    if (chosen.isEmpty())
        return {};
    const std::optional<QString> path = writablePath(chosen);
    if (!path) {
        Log::line(QStringLiteral("Failed to write %1").arg(chosen));
        return {};
    }
    // A failed write logs its own reason.
    return korv::services::writeFileAtomically(*path, data) ? *path : QString();
}

std::optional<std::pair<QString, QString>> cToolBox::hSaveProjectDialog()
{
    // The prompt is the field's initial text, so an untouched field gives "Enter project name
    // here" as the name whenever SafeName accepts it.
    QLineEdit projectName(QStringLiteral("Enter project name here"));
    projectName.setAlignment(Qt::AlignCenter);
    projectName.setFrame(false);
    projectName.setFixedHeight(22);
    projectName.setStyleSheet(QStringLiteral("color: white; background-color: rgb(255, 45, 85);"));

    OpenPanelOptions options;
    options.message = QStringLiteral("••• Choose folder and enter project name •••");
    options.prompt = QStringLiteral("OK");
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.canCreateDirectories = true;
    // The accessory is a local widget. It is read after openFiles returns, so this stack frame
    // keeps it alive for as long as the panel needs it.
    options.accessory = &projectName;
    const QStringList chosen = Dialogs::openFiles(panelParent(), options);
    if (chosen.isEmpty())
        return std::nullopt;
    // When several items come back, the last one is taken.
    QString folder = chosen.constLast();
    // Trailing slashes are trimmed but a lone "/" is kept: "/Users/a/" becomes "/Users/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const std::optional<QString> name = SafeName::sanitize(projectName.text());
    if (!name) {
        Log::line(QStringLiteral("\"%1\" cannot name a project.").arg(projectName.text()));
        return std::nullopt;
    }
    return std::make_pair(folder, *name);
}
