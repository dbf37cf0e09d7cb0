// Prints, as JSON, the archive of a colour for every colour column of every preset row, with
// the components the archive was made from: the input of the independent decoder's check.
#include "presets/PresetColor.h"
#include "presets/PresetLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace korv::presets;

// Walks the layouts in the listed order and collects every entry into one JSON array, so the
// output follows the table order and then each layout's column order; the array is written in one
// piece and 0 is returned.
int main()
{
    // Pairs the row name written into each JSON entry with the function that gives that row's
    // layout.
    struct Layout {
        const char* row;
        const PresetLayout& (*layout)();
    };
    const Layout layouts[] = {
        {"TextWM", textWatermarkLayout},
        {"ImageWM", imageWatermarkLayout},
        {"addTint", tintLayout},
        {"framing", framingLayout},
        {"roundings", roundingsLayout},
        {"profileConversion", profileConversionLayout},
        {"rotatePhotos", rotatePhotosLayout},
        {"resizePhotos", resizePhotosLayout},
        {"cropPhotos", cropPhotosLayout},
        {"filters", filterPhotosLayout},
        {"manSort", manSortLayout},
        {"batchSort", batchSortLayout},
        {"Strip", stripFilenameLayout},
        {"Replace", replaceFilenameLayout},
        {"Prefix", prefixFilenameLayout},
        {"Postfix", postfixFilenameLayout},
        {"Numbering", numberingFilenameLayout},
        {"addExif", exifLayout},
        {"batchUploadPhotos", uploadPhotosLayout},
        {"batchQR", codeImageLayout},
        {"htmlExport", photoGalleryLayout},
    };
    QJsonArray colours;
    int made = 0;
    for (const Layout& layout : layouts) {
        for (const PresetColumn& column : layout.layout().columns) {
            // Columns of any other form are skipped before made is raised, so only colour columns
            // move the sequence of derived colours.
            if (column.form != Form::Color && column.form != Form::KeyedColor)
                continue;
            // A colour of its own for each column, and black or white, whose components are
            // whole numbers.
            ++made;
            // Each component is (made × factor mod 101) / 100, so it stays within 0 to 1; for made
            // = 1 it is 0.37, 0.53, 0.71, and for made = 2 it is 0.74, 0.05 (106 mod 101 = 5),
            // 0.41.
            const QColor own = QColor::fromRgbF(float(made * 37 % 101) / 100.0f, float(made * 53 % 101) / 100.0f,
                                                float(made * 71 % 101) / 100.0f);
            // Odd values of made pair the own colour with white and even values with black, so
            // each colour column gives two entries.
            for (const QColor& colour : {own, made % 2 ? QColor(Qt::white) : QColor(Qt::black)}) {
                // KeyedColor columns are archived in the Keyed form and Color columns in the Typed
                // form, and the "keyed" field records which one was used.
                const ColorArchive archive = column.form == Form::KeyedColor ? ColorArchive::Keyed
                                                                             : ColorArchive::Typed;
                // Each component is narrowed to float before it is written as a JSON double, and
                // the archive text is made from the same QColor.
                colours.append(QJsonObject{
                    {QStringLiteral("row"), QLatin1String(layout.row)},
                    {QStringLiteral("column"), QLatin1String(column.outlet)},
                    {QStringLiteral("keyed"), archive == ColorArchive::Keyed},
                    {QStringLiteral("components"),
                     QJsonArray{double(float(colour.redF())), double(float(colour.greenF())),
                                double(float(colour.blueF()))}},
                    {QStringLiteral("archive"), presetColorString(colour, archive)},
                });
            }
        }
    }
    // The compact form is written with fputs, which adds no newline.
    std::fputs(QJsonDocument(colours).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
