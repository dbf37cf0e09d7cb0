// The savers and loaders of the watermark, sorting, renaming, metadata, upload and code-image
// rows, and the watermark file a preset brings back.
#include "presets/cPresetManager.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "presets/PresetValues.h"

#include <QLabel>

using namespace korv::platform;
using namespace korv::presets;

namespace {

// The watermark view shows a small picture: a large file is decoded reduced.
constexpr int kViewSide = 1024;

}  // namespace

// Puts a stored file value into the field named by column.outlet. An empty value clears the field.
// A value that fileOfPresetBookmark cannot turn into a path leaves the field as it was and adds a
// note to m_unapplied. A resolved path is written into the field, and its picture is shown in the
// column's fileView label.
void cPresetManager::applyFile(const PresetColumn& column, const QString& value)
{
    const QString name = QLatin1String(column.outlet);
    QObject* field = outlet(name);
    if (value.isEmpty()) {
        setStringValue(field, {});
    } else if (const std::optional<QString> file = fileOfPresetBookmark(value); !file) {
        // The stored text is no path: the field keeps what it had, which the watermark reads.
        m_unapplied << QStringLiteral("%1: the stored file is gone or was replaced").arg(name);
    } else {
        setStringValue(field, *file);
        const ImageSource source(*file);
        QImage picture;
        // An unreadable source leaves picture null. A valid one is decoded upright and reduced by
        // the factor ImageSource picks for a kViewSide by kViewSide view.
        if (source.isValid())
            picture = source
                          .createImage(ImageSource::Orientation::Upright,
                                       source.shrinkFactorForResample(kViewSide, kViewSide))
                          .toQImage();
        // An invalid source and a decode that yields no image both land here. When ImageSource
        // gives no error text, the note says the file holds no picture. The path stays in the
        // field either way.
        if (picture.isNull())
            m_unapplied << QStringLiteral("%1: %2 does not read as a picture (%3)")
                               .arg(name, *file,
                                    source.errorString().isEmpty() ? QStringLiteral("no picture in it")
                                                                   : source.errorString());
        else
            korv::setImage(qobject_cast<QLabel*>(outlet(QLatin1String(column.fileView))), picture);
    }
    // Runs on every branch, including the one that keeps the field's old value, so the field's
    // text colour is reset whatever happened.
    setTextColor(field, whiteColor());
}

// Each saver hands saveRow a row label and that row's layout, and the matching loader feeds a
// stored Row back through loadRow with the same layout. A saver and its loader must therefore
// share one layout for a preset to come back as it was stored.
QString cPresetManager::addTextWMValuesToDB() { return saveRow("TextWM", textWatermarkLayout()); }

QString cPresetManager::addImageWMValuesToDB() { return saveRow("ImageWM", imageWatermarkLayout()); }

void cPresetManager::loadTextWMValuesFromDB(const Row& row) { loadRow(textWatermarkLayout(), row); }

void cPresetManager::loadImageWMValuesFromDB(const Row& row) { loadRow(imageWatermarkLayout(), row); }

QString cPresetManager::addManSortValuesToDB() { return saveRow("manSort", manSortLayout()); }

QString cPresetManager::addBatchSortValuesToDB() { return saveRow("batchSort", batchSortLayout()); }

void cPresetManager::loadAddManSortValuesFromDB(const Row& row) { loadRow(manSortLayout(), row); }

void cPresetManager::loadAddBatchSortValuesFromDB(const Row& row) { loadRow(batchSortLayout(), row); }

QString cPresetManager::addStripFilenameValuesToDB() { return saveRow("Strip", stripFilenameLayout()); }

QString cPresetManager::addReplaceFilenameValuesToDB() { return saveRow("Replace", replaceFilenameLayout()); }

QString cPresetManager::addPrefixFilenameValuesToDB() { return saveRow("Prefix", prefixFilenameLayout()); }

QString cPresetManager::addPostfixFilenameValuesToDB() { return saveRow("Postfix", postfixFilenameLayout()); }

QString cPresetManager::addNumberingFilenameValuesToDB() { return saveRow("Numbering", numberingFilenameLayout()); }

void cPresetManager::loadStripFilenameValuesFromDB(const Row& row) { loadRow(stripFilenameLayout(), row); }

void cPresetManager::loadReplaceFilenameValuesFromDB(const Row& row) { loadRow(replaceFilenameLayout(), row); }

void cPresetManager::loadPrefixFilenameValuesFromDB(const Row& row) { loadRow(prefixFilenameLayout(), row); }

void cPresetManager::loadPostfixFilenameValuesFromDB(const Row& row) { loadRow(postfixFilenameLayout(), row); }

void cPresetManager::loadNumberingFilenameValuesFromDB(const Row& row) { loadRow(numberingFilenameLayout(), row); }

QString cPresetManager::addEUCValuesToDB() { return saveRow("addExif", exifLayout()); }

QString cPresetManager::addBatchUploadPhotosValuesToDB() { return saveRow("batchUploadPhotos", uploadPhotosLayout()); }

QString cPresetManager::addGenerateQRValuesToDB() { return saveRow("batchQR", codeImageLayout()); }

// The batchQR and batchArchive rows are saved with the same codeImageLayout and differ only in
// their label.
QString cPresetManager::addBatchArchiveValuesToDB() { return saveRow("batchArchive", codeImageLayout()); }

void cPresetManager::loadEUCValuesFromDB(const Row& row) { loadRow(exifLayout(), row); }

void cPresetManager::loadBatchUploadPhotosValuesFromDB(const Row& row) { loadRow(uploadPhotosLayout(), row); }

// Both code-image loaders read through codeImageLayout, matching their savers.
void cPresetManager::loadGenerateQRValuesFromDB(const Row& row) { loadRow(codeImageLayout(), row); }

void cPresetManager::loadBatchArchiveValuesFromDB(const Row& row) { loadRow(codeImageLayout(), row); }
