/*
 * Helpers for preset row tests. A table pairs each process and action with the manager's save and
 * load methods and a column layout. A window fixture fills every column's control with one of two
 * distinct variants, saves a row under a name and reads it back from the database. It also inserts
 * a raw row and applies it from the sheet, returning the alert. Its shown list records what each
 * applied column's control displays, so readings taken after a save and after a load can be
 * compared.
 */
#pragma once

// The row tables of the watermark, sorting, renaming, metadata, upload and code-image presets,
// with steps that give every control of a table a value and read it back.

#include "PresetsTestSupport.h"

#include "platform/ui/ArrayController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SegmentedControl.h"
#include "presets/PresetLayout.h"
#include "services/CActions.h"

#include <QImage>
#include <QLabel>

namespace korv::test {

// What a control shows, in the form its column keeps (colours of keyed columns with their alpha).
inline QString presetValueShown(const QObject* c, presets::Form form)
{
    using presets::Form;
    // Reads each control by its form: choices as indexes, colours as hex, opacity as a number and
    // text as it stands. Actions and Tab have no single value and give an empty string.
    switch (form) {
    case Form::State:
        return QString::number(platform::state(c));
    case Form::Index:
    case Form::IndexAndTitle:
    case Form::ListEntry:
        return QString::number(platform::indexOfSelectedItem(c));
    case Form::Row:
        return QString::number(platform::selectedRow(c));
    case Form::Segment:
    case Form::SegmentAndTag:
    case Form::SegmentTag:
        return QString::number(platform::selectedSegment(c));
    case Form::Color:
        return platform::color(c).name();
    case Form::KeyedColor:
        // HexArgb gives #AARRGGBB, so opaque (10, 20, 30) reads #ff0a141e.
        return platform::color(c).name(QColor::HexArgb);
    case Form::Opacity:
        // QString::number drops trailing zeros: 25.5 gives 25.5 and 80.0 gives 80.
        return QString::number(platform::doubleValue(c));
    case Form::Text:
    case Form::PlainText:
    case Form::Folder:
    case Form::File:
    case Form::ItemValue:
        return platform::stringValue(c);
    case Form::Actions:
    case Form::Tab:
        break;
    }
    return {};
}

// One preset kind: the process and action its rows are filed under, member pointers to the
// manager's save and load methods, and a function that returns its column layout.
struct RowTable {
    const char* process;
    const char* action;
    QString (cPresetManager::*saver)();
    void (cPresetManager::*loader)(const cPresetManager::Row&);
    const presets::PresetLayout& (*layout)();
};

inline const QList<RowTable>& fileAndWatermarkTables()
{
    using M = cPresetManager;
    using namespace korv::presets;
    // Built once, on the first call. batchQR and batchArchive share the code-image layout.
    static const QList<RowTable> tables{
        {"TextWM", "Watermark", &M::addTextWMValuesToDB, &M::loadTextWMValuesFromDB, textWatermarkLayout},
        {"ImageWM", "Watermark", &M::addImageWMValuesToDB, &M::loadImageWMValuesFromDB, imageWatermarkLayout},
        {"manSort", "FileManagement", &M::addManSortValuesToDB, &M::loadAddManSortValuesFromDB, manSortLayout},
        {"batchSort", "FileManagement", &M::addBatchSortValuesToDB, &M::loadAddBatchSortValuesFromDB, batchSortLayout},
        {"Strip", "FileManagement", &M::addStripFilenameValuesToDB, &M::loadStripFilenameValuesFromDB, stripFilenameLayout},
        {"Replace", "FileManagement", &M::addReplaceFilenameValuesToDB, &M::loadReplaceFilenameValuesFromDB,
         replaceFilenameLayout},
        {"Prefix", "FileManagement", &M::addPrefixFilenameValuesToDB, &M::loadPrefixFilenameValuesFromDB,
         prefixFilenameLayout},
        {"Postfix", "FileManagement", &M::addPostfixFilenameValuesToDB, &M::loadPostfixFilenameValuesFromDB,
         postfixFilenameLayout},
        {"Numbering", "FileManagement", &M::addNumberingFilenameValuesToDB, &M::loadNumberingFilenameValuesFromDB,
         numberingFilenameLayout},
        {"addExif", "FileManagement", &M::addEUCValuesToDB, &M::loadEUCValuesFromDB, exifLayout},
        {"batchUploadPhotos", "FileManagement", &M::addBatchUploadPhotosValuesToDB, &M::loadBatchUploadPhotosValuesFromDB,
         uploadPhotosLayout},
        {"batchQR", "FileManagement", &M::addGenerateQRValuesToDB, &M::loadGenerateQRValuesFromDB, codeImageLayout},
        {"batchArchive", "FileManagement", &M::addBatchArchiveValuesToDB, &M::loadBatchArchiveValuesFromDB,
         codeImageLayout},
    };
    return tables;
}

class RowTablesWindow : public PresetsWindow {
protected:
    using Row = cPresetManager::Row;

    // Saves the panel as it is under a name and reads the row back from the file.
    Row saveAndRead(QString (cPresetManager::*saver)(), const QString& name = QStringLiteral("row"))
    {
        // The name goes into the sheet's name field for the saver to use. The last listed row is
        // then fetched by its ID, and an empty list gives an empty row.
        platform::setStringValue(presets().tfInputPDM, name);
        (presets().*saver)();
        const QList<QVariantMap> rows = presets().thePresetsData.arrangedObjects();
        if (rows.isEmpty())
            return {};
        return dbViewController().getPresetWithID(rows.last().value(QStringLiteral("ID")).toLongLong());
    }
    // Builds a row keyed by each field's column name; for example, {{3, "x"}} maps fieldColumn(3)
    // to x.
    static Row row(std::initializer_list<std::pair<int, QString>> fields)
    {
        Row values;
        for (const auto& [field, text] : fields)
            values.insert(presets::fieldColumn(field), text);
        return values;
    }
    // A row put into the file as it stands, then applied from the sheet with the function (and
    // the renaming tab) now chosen; answers the alert the apply gave.
    QString applyStored(const char* functionKey, const char* process, const Row& fields)
    {
        // A full-width value list whose first three slots are fixed to stored, the process and
        // any. The other slots stay empty unless a field is given.
        QStringList values(dbViewController::kFieldCount);
        values[0] = QStringLiteral("stored");
        values[1] = QLatin1String(process);
        values[2] = QStringLiteral("any");
        // A column name's index is the text after its first eight characters, so fields must be
        // keyed as fieldColumn makes them.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            values[it.key().mid(8).toInt()] = it.value();
        EXPECT_TRUE(dbViewController().insertSortingPresetToDB01(values));
        // Sets the function key directly, then applies the last row of the sheet's list.
        cSelectedFunction::sharedModel().setMyString(QLatin1String(functionKey));
        openSheet();
        apply(int(listed().size()) - 1);
        closeSheet();
        return takeAlert();
    }
    void text(const char* name, const QString& value) { platform::setStringValue(control(name), value); }
    QString text(const char* name) { return platform::stringValue(control(name)); }

    // A folder of its own for a column and a variant, as a folder field shows it.
    QString folderFor(int field, int variant)
    {
        // Paths differ by field and variant, so a loader that swaps two folder columns shows up in
        // the comparison.
        const QString path = root() + QStringLiteral("/folders/f%1-%2").arg(field).arg(variant);
        // The folder is made first because canonicalPath is empty for a path that does not exist.
        QDir().mkpath(path);
        return QDir(path).canonicalPath() + QLatin1Char('/');
    }
    // A small picture file of its own for a variant.
    QString pictureFor(int variant)
    {
        const QString path = root() + QStringLiteral("/mark%1.png").arg(variant);
        // Width 8+variant and red 40*variant make the two variants differ: variant 1 is 9×6 with
        // red 40, and variant 2 is 10×6 with red 80.
        QImage picture(8 + variant, 6, QImage::Format_ARGB32);
        picture.fill(QColor(40 * variant, 90, 200));
        picture.save(path);
        // canonicalFilePath is empty if the save failed and no file exists.
        return QFileInfo(path).canonicalFilePath();
    }

    // Gives every control of a table a value of the variant (1 or 2: each differs from the other).
    void set(const presets::PresetLayout& layout, int variant)
    {
        using presets::Form;
        for (const presets::PresetColumn& column : layout.columns) {
            QObject* c = control(column.outlet);
            // Choice controls get 1 for variant 1 and 0 for variant 2. Segments get twice that, 2
            // or 0.
            const int other = variant == 1 ? 1 : 0;
            switch (column.form) {
            case Form::Text:
            case Form::PlainText:
                // The text holds the field and the variant; for example, field 4 with variant 2
                // gives 4-2, so every column differs from every other.
                platform::setStringValue(c, QStringLiteral("%1-%2").arg(column.field).arg(variant));
                break;
            case Form::State:
                platform::setState(c, other);
                break;
            case Form::Index:
            case Form::IndexAndTitle:
            case Form::ListEntry:
            case Form::ItemValue:
                platform::selectItemAtIndex(c, other);
                break;
            case Form::Row:
                platform::selectCellAtRow(c, other);
                break;
            case Form::Segment:
            case Form::SegmentAndTag:
            case Form::SegmentTag:
                platform::selectSegment(c, other * 2);
                break;
            case Form::Color:
            case Form::KeyedColor:
                platform::setColor(c, variant == 1 ? QColor(10, 20, 30) : QColor(200, 100, 50));
                break;
            case Form::Opacity:
                platform::setFloatValue(c, variant == 1 ? 25.5f : 80.0f);
                break;
            case Form::Folder:
                platform::setStringValue(c, folderFor(column.field, variant));
                break;
            case Form::File:
                platform::setStringValue(c, pictureFor(variant));
                break;
            case Form::Actions:
                // The rename list is cleared first. Variant 1 adds one Prefix entry, and variant 2
                // leaves the list empty.
                nib->renameActions.removeAllObjects();
                if (variant == 1)
                    nib->renameActions.addObject(
                        {{QStringLiteral("cActions"),
                          services::CActions::entry(QStringLiteral("n"), services::CActions::kImportedFiller,
                                                    services::CActions::record(QStringLiteral("Prefix"), {"a"}))}});
                break;
            case Form::Tab:
                break;
            }
        }
    }
    // What every control of a table shows, column by column ("name=value").
    QStringList shown(const presets::PresetLayout& layout)
    {
        using presets::Form;
        QStringList values;
        for (const presets::PresetColumn& column : layout.columns) {
            const QObject* c = control(column.outlet);
            QString value = presetValueShown(c, column.form);
            // An Actions column appends, for each rename entry, everything from its third
            // tab-separated part onward, followed by a semicolon.
            if (column.form == Form::Actions)
                for (const QString& entry : nib->renameActions.valuesForKey(QStringLiteral("cActions")))
                    value += entry.section(QLatin1Char('\t'), 2) + QLatin1Char(';');
            // Only columns marked applied are reported, each as outlet=value, such as outlet=3-1.
            if (column.applied)
                values << QLatin1String(column.outlet) + QLatin1Char('=') + value;
        }
        return values;
    }
};

}  // namespace korv::test
