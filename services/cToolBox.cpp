/*
 * Implements cToolBox's open panels, folder listing, C-Action record save and read, default font
 * choice and app folders. Both open-by-mode entry points share openByMode: it looks the mode up in
 * a table, then either shows a multi-file panel filtered by the mode's types or a folder panel
 * whose choice is walked by collectFiles. Save and read record why they failed in writeFailure and
 * readFailure, cleared once the panel returns, so a cancel leaves them empty. Every panel is
 * parented to the active window.
 */
#include "services/cToolBox.h"

#include "platform/graphics/TextLayout.h"
#include "platform/log/Log.h"
#include "platform/paths/AppFolders.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/InputFile.h"
#include "platform/paths/NativeNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserDefaults.h"
#include "services/CActions.h"
#include "services/FileSystemOps.h"
#include "services/cNSStringHandling.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QWidget>

using korv::platform::AppFolders;
using korv::platform::Dialogs;
using korv::platform::Log;
using korv::platform::OpenPanelOptions;
using korv::platform::SavePanelOptions;
using korv::platform::UserDefaults;

namespace {

// How a mode asks: several files of the given types (any type when none), or one folder whose
// files below it are taken when their extension is one of the given ones (every file when
// none).
struct Mode {
    // Matched exactly against the mode text; the first entry with the name wins.
    const char* name;
    // True shows a folder panel and walks the chosen folder; false shows a multi-file panel.
    bool folder;
    // Empty means any file. In a folder walk the extensions compare case-sensitively, so
    // upper-case spellings must be listed separately, as in kJpegTiffBothCases.
    QStringList types;
    // The panel's prompt; empty for most modes.
    QString message;
};

const QStringList kSevenTypes{QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
                              QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("tif"),
                              QStringLiteral("tiff")};
const QStringList kElevenTypes = kSevenTypes + QStringList{QStringLiteral("tga"), QStringLiteral("targa"),
                                                           QStringLiteral("psd"), QStringLiteral("HEIC")};
const QStringList kJpegTiff{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"),
                            QStringLiteral("tiff")};
const QStringList kJpegTiffBothCases = kJpegTiff + QStringList{QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                                               QStringLiteral("TIF"), QStringLiteral("TIFF")};
const QStringList kFourteen{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"), QStringLiteral("tiff"),
                            QStringLiteral("pdf"), QStringLiteral("png"),  QStringLiteral("gif"), QStringLiteral("JPG"),
                            QStringLiteral("JPEG"), QStringLiteral("TIF"), QStringLiteral("TIFF"), QStringLiteral("PDF"),
                            QStringLiteral("PNG"), QStringLiteral("GIF")};
const QStringList kWatermarkTen = kJpegTiff + QStringList{QStringLiteral("png"), QStringLiteral("JPG"),
                                                          QStringLiteral("JPEG"), QStringLiteral("TIF"),
                                                          QStringLiteral("TIFF"), QStringLiteral("PNG")};

// The table for hOpenDialogFilesOC.
const QList<Mode> kModes{
    {"EMM", false, kJpegTiff, {}},
    {"EMMDir", true, kJpegTiffBothCases, {}},
    {"sort", false, kSevenTypes, {}},
    {"rescale", false, kSevenTypes, {}},
    {"rename", false, {}, {}},
    {"renameDir", true, {}, {}},
    {"batchSortImages", true, kFourteen, QStringLiteral("Choose source folder")},
    {"sortDir", true, kFourteen, {}},
};

// The table for hOpenDialogFiles; it shares some names with kModes but gives them other types.
const QList<Mode> kSecondModes{
    {"EMM", false, kJpegTiff, {}},
    {"batchSort", false, kElevenTypes, {}},
    {"sort", false, kElevenTypes, {}},
    {"watermark", false,
     {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"),
      QStringLiteral("tiff"), QStringLiteral("HEIC")},
     {}},
    {"rescale", false, kElevenTypes, {}},
    {"rename", false, {}, {}},
    {"renameDir", true, {}, {}},
    {"sortDir", true, kFourteen, {}},
    {"WatermarkDir", true, kWatermarkTen, {}},
    {"WatermarkFiles", false, kWatermarkTen, {}},
};

// Null when no window of the application is active.
QWidget* panelParent() { return QApplication::activeWindow(); }

// 1024 × 1024 = 1,048,576 bytes, the largest c-action file that is read.
constexpr qint64 kCActionLimit = 1024 * 1024;

// Files below the folder, depth first in name order; hidden items are skipped and linked
// folders are not entered, so a link back up cannot make the walk endless.
void collectFiles(const QString& folder, const QStringList& extensions, QStringList& found)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A linked folder is skipped, but a link to a file reaches the branches below like any
            // other file.
            if (!entry.isSymLink())
                collectFiles(entry.filePath(), extensions, found);
        } else if (!korv::platform::NativeNames::isFaithful(entry.filePath())) {
            // Its text names a look-alike, never this file.
            Log::line(QStringLiteral("%1: %2").arg(entry.filePath(), korv::platform::NativeNames::kRefusal));
        } else if (extensions.isEmpty() || extensions.contains(cNSStringHandling::pathExtension(entry.fileName()))) {
            found << entry.filePath();
        }
    }
}

std::optional<QStringList> openByMode(const QList<Mode>& table, const QString& mode)
{
    for (const Mode& entry : table) {
        if (mode != QLatin1String(entry.name))
            continue;
        OpenPanelOptions options;
        options.message = entry.message;
        if (entry.folder) {
            options.canChooseFiles = false;
            options.canChooseDirectories = true;
            const QStringList chosen = Dialogs::openFiles(panelParent(), options);
            QStringList files;
            // A cancelled folder panel answers an empty list, not nothing.
            if (!chosen.isEmpty())
                collectFiles(chosen.first(), entry.types, files);
            return files;
        }
        options.allowsMultipleSelection = true;
        // An empty types list leaves the file panel unfiltered.
        options.allowedTypes = entry.types;
        return Dialogs::openFiles(panelParent(), options);
    }
    // An unknown mode shows no panel, which callers can tell apart from a cancel.
    return std::nullopt;
}

}  // namespace

cToolBox::cToolBox() = default;

cToolBox::~cToolBox() = default;

std::optional<QStringList> cToolBox::hOpenDialogFilesOC(const QString& mode) { return openByMode(kModes, mode); }

std::optional<QStringList> cToolBox::hOpenDialogFiles(const QString& mode) { return openByMode(kSecondModes, mode); }

std::optional<QString> cToolBox::hChooseDirectory()
{
    const QString folder = Dialogs::chooseFolder(panelParent(), QStringLiteral("Choose folder"), QStringLiteral("OK"));
    // The empty path is how a cancelled folder panel shows.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QList<QUrl>> cToolBox::hGetFilesInDir(const QString& folder)
{
    const QFileInfo info(folder);
    // Listing needs the execute right on the folder; an unreadable folder answers nothing, while
    // an empty one answers an empty list.
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    QList<QUrl> items;
    // Only the direct items are listed, not those below them, and hidden ones are left out.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                                             QDir::Name);
    for (const QFileInfo& entry : entries)
        items << QUrl::fromLocalFile(entry.filePath());
    return items;
}

QString cToolBox::hSaveWriteDialogFile2(const QString& text, const QString& suggestedName)
{
    SavePanelOptions options;
    options.directory = UserDefaults::standard().stringForKey(QStringLiteral("CActionsDestination"));
    options.suggestedName = suggestedName;
    options.allowedTypes = {QStringLiteral("c-action")};
    const QString path = Dialogs::saveFile(panelParent(), options);
    // Cleared only after the panel returns, so a cancel leaves it empty.
    writeFailure.clear();
    if (path.isEmpty())
        return {};
    QString reason;
    if (!korv::platform::AtomicFile::write(path, text.toUtf8(), &reason)) {
        // A failed write that gives no reason still leaves a non-empty writeFailure, so callers
        // can tell failure from cancel.
        writeFailure = reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
        Log::line(QStringLiteral("Cannot write %1: %2").arg(path, writeFailure));
        return {};
    }
    return path;
}

QString cToolBox::hReadNSDataInFile(const QString& startFolder)
{
    OpenPanelOptions options;
    options.message = QStringLiteral("Choose a c-action file");
    options.directory = startFolder;
    options.allowedTypes = {QStringLiteral("c-action")};
    const QStringList chosen = Dialogs::openFiles(panelParent(), options);
    readFailure.clear();
    if (chosen.isEmpty())
        return {};
    const QString path = chosen.first();
    // A record is one short line: a fifo, a device or a huge file there is refused, not waited
    // on or read into memory.
    QString reason;
    const std::optional<QByteArray> bytes = korv::platform::InputFile::readWhole(path, kCActionLimit, &reason);
    if (!bytes) {
        readFailure = QStringLiteral("\u201c%1\u201d: %2").arg(QFileInfo(path).fileName(), reason);
        Log::line(QStringLiteral("Cannot read %1: %2").arg(path, reason));
        return {};
    }
    QString text;
    // A stateless decoder judges the whole file at once; invalid UTF-8 sets the error flag and
    // leaves text empty, yet an entry is still built from the base name, "Sharpen" for
    // "Sharpen.c-action".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(*bytes);
    if (!decoder.hasError())
        text = decoded;
    const QString baseName = cNSStringHandling::deletingPathExtension(QFileInfo(path).fileName());
    return korv::services::CActions::entry(baseName, korv::services::CActions::kImportedFiller, text);
}

QStringList cToolBox::hGetAllInstalledFonts()
{
    // The names the watermark's text drawing resolves: one entry a family, however many
    // foundries offer it.
    QStringList fonts = korv::platform::TextLayout::availableFontFamilies();
    // Families whose names begin with "." are removed.
    fonts.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('.')); });
    return fonts;
}

int cToolBox::defaultFontIndex(const QStringList& fonts)
{
    using korv::platform::TextLayout;
    // The sans family is taken only when it is in the list and draws Latin letters; otherwise the
    // first family that does, and -1 for an empty list or none.
    const qsizetype sans = fonts.indexOf(TextLayout::sansSerifFamily());
    if (sans >= 0 && TextLayout::drawsLatinLetters(fonts.at(sans)))
        return int(sans);
    for (qsizetype i = 0; i < fonts.size(); ++i)
        if (TextLayout::drawsLatinLetters(fonts.at(i)))
            return int(i);
    return -1;
}

// Neither call creates the folder; hStoreTempFile creates the scratch folder before copying into
// it.
QString cToolBox::hGetTempDir() { return AppFolders::scratchFolder(); }

QString cToolBox::hGetHomeDir() { return AppFolders::containerHome(); }
