/*
 * Runs the program's open and save panels through a replaceable provider and screens what they
 * answer. Dialogs hands each request to the installed provider (QFileDialog by default, a scripted
 * queue in tests), then passes the chosen paths through NativeNames so that only items whose names
 * are their own bytes come back, with one alert for the rest. The QFileDialog provider builds name
 * filters from the allowed types and holds an optional accessory widget in the panel while it
 * runs. It also adds typed names the selection lost, and splits the result into taken paths and
 * files named in an alert with why.
 */
#include "platform/ui/Dialogs.h"

#include "platform/paths/NativeNames.h"
#include "platform/ui/Alerts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace korv::platform {
namespace {

// Function-local static that starts as a FileDialogProvider; provider() reads this slot and
// setProvider() replaces it, so every call goes to whichever provider is installed at that moment.
std::shared_ptr<DialogProvider>& installedProvider()
{
    static std::shared_ptr<DialogProvider> provider = std::make_shared<FileDialogProvider>();
    return provider;
}

// Compared with selectedNameFilter() once the panel closes, so this text must stay identical to
// the filter openPanelFilters offers.
const QString kAllFiles = QStringLiteral("All files (*)");

// Types {"png","jpg"} with name "Photos" give "Photos (*.png *.jpg)"; without a name the result is
// just "(*.png *.jpg)".
QString nameFilter(const QStringList& types, const QString& name = QString())
{
    QStringList patterns;
    for (const QString& type : types)
        patterns << QStringLiteral("*.") + type;
    const QString list = QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
    return name.isEmpty() ? list : name + QLatin1Char(' ') + list;
}

// The chosen items whose names are their own bytes; the others are named in one alert, so that
// nothing acts on a look-alike of what the person chose.
QStringList faithfulAnswer(QWidget* parent, const QStringList& chosen)
{
    QStringList refused;
    const QStringList kept = NativeNames::faithfulOnly(chosen, &refused);
    // One alert only when NativeNames refused at least one item; the kept list is answered either
    // way.
    if (!refused.isEmpty())
        Alerts::show(parent, QStringLiteral("Some chosen items cannot be used."), NativeNames::refusalLines(refused));
    return kept;
}

bool hasAllowedType(const QString& path, const QStringList& types)
{
    // No allowed types lets every name through. Otherwise only the suffix after the last dot
    // counts, compared without case: "a.JPG" matches "jpg", and "a.tar.gz" matches only "gz".
    if (types.isEmpty())
        return true;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& type : types) {
        if (suffix.compare(type, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Shows the accessory below the dialog's own controls while the dialog runs, and hands it back
// to its owner afterwards, so that the dialog's end does not take it along.
class AccessoryScope {
public:
    AccessoryScope(QFileDialog& dialog, QWidget* accessory)
        : m_accessory(accessory)
        , m_parent(accessory ? accessory->parentWidget() : nullptr)
    {
        if (!m_accessory)
            return;
        // Only the dialog drawn by Qt itself can hold further controls.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The accessory goes in a new row below the existing ones, spanning all columns; addWidget
        // makes the dialog its parent.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(m_accessory, grid->rowCount(), 0, 1, grid->columnCount());
        m_accessory->show();
    }
    ~AccessoryScope()
    {
        if (!m_accessory)
            return;
        m_accessory->hide();
        // Giving back the original parent before the dialog is destroyed keeps the dialog from
        // deleting the accessory with itself. Because the members are QPointers, an accessory
        // destroyed in the meantime is skipped here.
        m_accessory->setParent(m_parent);
    }
    AccessoryScope(const AccessoryScope&) = delete;
    AccessoryScope& operator=(const AccessoryScope&) = delete;

private:
    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_parent;
};

// Names the chosen files the panel leaves out for their type, each with why, in one alert.
void tellNotTaken(QWidget* parent, const OpenPanelOptions& options, const QStringList& notTaken)
{
    // Nothing was left out, so no alert.
    if (notTaken.isEmpty())
        return;
    QStringList lines;
    for (const QString& path : notTaken) {
        // The caller's reason wins; an empty or missing one falls back to the allowed types, for
        // example "its type is not one of png, jpg".
        QString why = options.whyNotTaken ? options.whyNotTaken(path) : QString();
        if (why.isEmpty())
            why = QStringLiteral("its type is not one of %1").arg(options.allowedTypes.join(QStringLiteral(", ")));
        lines << QStringLiteral("\u201c%1\u201d: %2").arg(QFileInfo(path).fileName(), why);
    }
    // Two files give the title "2 chosen files were not taken."; the lines are joined with '\r'.
    Alerts::show(parent,
                 notTaken.size() == 1 ? QStringLiteral("A chosen file was not taken.")
                                      : QStringLiteral("%1 chosen files were not taken.").arg(notTaken.size()),
                 lines.join(QLatin1Char('\r')));
}

// The names typed into the dialog's file-name field ("a.jpg", or "\"a.jpg\" \"b.psd\"" for
// several), as paths in its folder; none where the dialog has no such field.
QStringList typedNames(const QFileDialog& dialog)
{
    // Looks for the line edit by the object name Qt gives it in its own widget dialog; a native
    // dialog has no such child, so nothing is answered.
    const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field || field->text().isEmpty())
        return {};
    const QString text = field->text();
    QStringList names;
    if (!text.contains(QLatin1Char('"'))) {
        names << text;
    } else {
        // Splitting on quotes leaves the quoted names at odd indexes: "\"a.jpg\" \"b.psd\""
        // becomes "", "a.jpg", " ", "b.psd", "", so indexes 1 and 3 are taken.
        const QStringList pieces = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            names << pieces.at(i);
    }
    QStringList paths;
    for (const QString& name : std::as_const(names))
        paths << QDir(dialog.directory()).absoluteFilePath(name);
    return paths;
}

QString withoutTrailingSlash(QString path)
{
    // Stops at one character so that "/" stays the root; "/photos//" becomes "/photos".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

}  // namespace

QStringList openPanelFilters(const OpenPanelOptions& options)
{
    if (options.allowedTypes.isEmpty())
        return {};
    if (options.typesName.isEmpty())
        return {nameFilter(options.allowedTypes)};
    // "All files" comes second, so the named filter is the one selected at the start; choosing
    // "All files" later makes runOpenPanel take any file.
    return {nameFilter(options.allowedTypes, options.typesName), kAllFiles};
}

QStringList FileDialogProvider::runOpenPanel(QWidget* parent, const OpenPanelOptions& options)
{
    QFileDialog dialog(parent, options.message, options.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Folders-only mode sets no type filters. Every other combination uses file modes, and folders
    // chosen there are still taken by the isDir test below.
    const bool foldersOnly = options.canChooseDirectories && !options.canChooseFiles;
    if (foldersOnly) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        const QStringList filters = openPanelFilters(options);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
    }
    // A read-only file model keeps the person from creating folders in the dialog.
    dialog.setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
    if (!options.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.prompt);
    // Declared after the dialog, so it is destroyed first and hands the accessory back while the
    // dialog still exists.
    const AccessoryScope accessory(dialog, options.accessory);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Under "All files" the person chose the file whatever its name says.
    const bool anyType = dialog.selectedNameFilter() == kAllFiles;
    // A name typed whose file the filter hides is not among the dialog's selection once its list
    // shows any other typed name: it was chosen all the same.
    QStringList named = dialog.selectedFiles();
    for (const QString& path : typedNames(dialog))
        if (!named.contains(path) && QFileInfo(path).isFile())
            named << path;
    QStringList chosen;
    QStringList notTaken;
    for (const QString& path : std::as_const(named)) {
        // Taken when folders were asked for, "All files" was chosen, the path is a folder, its
        // suffix is allowed, or contentAllowed vouches for it. For example, "scan" with no suffix
        // gets through only by contentAllowed.
        if (foldersOnly || anyType || QFileInfo(path).isDir() || hasAllowedType(path, options.allowedTypes)
            || (options.contentAllowed && options.contentAllowed(path)))
            chosen << withoutTrailingSlash(path);
        else
            notTaken << path;
    }
    // Runs after the whole selection is sorted, so every file left out shares one alert.
    tellNotTaken(parent, options, notTaken);
    return chosen;
}

QString FileDialogProvider::runSavePanel(QWidget* parent, const SavePanelOptions& options)
{
    QFileDialog dialog(parent, options.message, options.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A single unnamed filter; save panels do not offer "All files".
    if (!options.allowedTypes.isEmpty())
        dialog.setNameFilter(nameFilter(options.allowedTypes));
    if (!options.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.prompt);
    if (!options.suggestedName.isEmpty())
        dialog.selectFile(options.suggestedName);
    const AccessoryScope accessory(dialog, options.accessory);
    // A rejected dialog and an empty selection both answer an empty text, which callers read as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().constFirst();
    // hasAllowedType is true for an empty list, so constFirst is reached only when at least one
    // type exists. With {"pdf","txt"}, "report" becomes "report.pdf" while "report.TXT" is kept as
    // it is.
    if (!hasAllowedType(path, options.allowedTypes))
        path += QLatin1Char('.') + options.allowedTypes.constFirst();
    return path;
}

QStringList ScriptedDialogs::next(QWidget* accessory)
{
    // Open and save panels draw from one queue in call order; an empty queue cancels the panel and
    // counts it.
    if (m_answers.empty()) {
        ++m_unanswered;
        return {};
    }
    // The answer is copied and popped before whileOpen runs, so a callback that queues more
    // answers sees the queue already advanced.
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    if (answer.whileOpen)
        answer.whileOpen(accessory);
    return answer.paths;
}

QStringList ScriptedDialogs::runOpenPanel(QWidget*, const OpenPanelOptions& options)
{
    // Options are recorded before an answer is looked for, so unanswered panels are recorded too.
    m_openRequests << options;
    return next(options.accessory);
}

QString ScriptedDialogs::runSavePanel(QWidget*, const SavePanelOptions& options)
{
    m_saveRequests << options;
    // value(0) gives an empty text for a cancel or an empty answer; any paths after the first are
    // dropped.
    return next(options.accessory).value(0);
}

QStringList Dialogs::openFiles(QWidget* parent, const OpenPanelOptions& options)
{
    return faithfulAnswer(parent, provider().runOpenPanel(parent, options));
}

QString Dialogs::chooseFolder(QWidget* parent, const QString& message, const QString& prompt, const QString& directory)
{
    OpenPanelOptions options;
    options.message = message;
    options.prompt = prompt;
    options.directory = directory;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.canCreateDirectories = true;
    const QStringList chosen = faithfulAnswer(parent, provider().runOpenPanel(parent, options));
    // The trailing slash is trimmed again here because a scripted provider answers its paths
    // exactly as queued.
    return chosen.isEmpty() ? QString() : withoutTrailingSlash(chosen.constLast());
}

QString Dialogs::saveFile(QWidget* parent, const SavePanelOptions& options)
{
    const QString path = provider().runSavePanel(parent, options);
    // An empty path means cancelled and skips the name check; a refused name also comes back
    // empty, just like a cancel.
    return path.isEmpty() ? path : faithfulAnswer(parent, {path}).value(0);
}

DialogProvider& Dialogs::provider() { return *installedProvider(); }

std::shared_ptr<DialogProvider> Dialogs::setProvider(std::shared_ptr<DialogProvider> provider)
{
    // The old provider is moved out and returned to the caller, who can keep it alive. A null
    // argument installs a fresh FileDialogProvider, so the slot never stays empty for provider()
    // to dereference.
    std::shared_ptr<DialogProvider> previous = std::move(installedProvider());
    installedProvider() = provider ? std::move(provider) : std::make_shared<FileDialogProvider>();
    return previous;
}

}  // namespace korv::platform
