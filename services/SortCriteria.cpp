/*
 * Decides whether one file passes the panel's criteria by chaining the image-property, name and
 * label tests: each later test runs only while the earlier ones passed, and the answer is the
 * result of the last test run. Every text comparison first brings both sides to Unicode canonical
 * composition and then uses the string helpers, which answer with text.
 */
#include "services/SortCriteria.h"

#include "services/QVFileProperty.h"
#include "services/cNSStringHandling.h"
#include "services/mMeta.h"

namespace korv::services {
namespace {

const QString kYes = QStringLiteral("YES");

bool compared(const QString& subject, int comparison, const QString& value)
{
    const QString text = subject.normalized(QString::NormalizationForm_C);
    const QString wanted = value.normalized(QString::NormalizationForm_C);
    const cNSStringHandling strings;
    switch (comparison) {
    case SortCriteria::Contains:
        // The helpers answer "YES" for a match; any other text counts as no match.
        return strings.hStringContainsString(text, wanted) == kYes;
    case SortCriteria::BeginsWith:
        return strings.hStringBeginsWith(text, wanted) == kYes;
    case SortCriteria::EndsWith:
        return strings.hStringEndWith(text, wanted) == kYes;
    default:
        return text == wanted;
    }
}

// The property as text, through a fresh reader; nothing for an index that names none.
std::optional<QString> imagePropertyText(int property, const QString& path)
{
    const mMeta meta;
    switch (property) {
    case SortCriteria::UserComment:
        return meta.hGetExifUc(path, QStringLiteral("EXIF User Comment"));
    case SortCriteria::PixelWidth:
        // value() gives an empty string when the list is shorter than the index.
        return meta.hGetPixelFormat(path).value(0);
    case SortCriteria::PixelHeight:
        return meta.hGetPixelFormat(path).value(1);
    case SortCriteria::ColorProfile:
        return meta.hGetColorProfile(path);
    default:
        return std::nullopt;
    }
}

}  // namespace

bool fileMeetsCriteria(const SortCriteria& criteria, const QString& path, const korv::platform::FileLabels& labels)
{
    const QVFileProperty file(&labels);
    // Starts false, so with every criterion off the file is not acted on.
    bool result = false;
    bool nameOn = criteria.nameOn;
    bool labelOn = criteria.labelOn;

    if (criteria.imagePropertyOn) {
        // An unknown property index yields nothing: result stays false and the name and label
        // flags stay as set, so the later criteria decide.
        if (const std::optional<QString> value = imagePropertyText(criteria.imageProperty, path)) {
            result = compared(*value, criteria.imageComparison, criteria.imageValue);
            nameOn = nameOn && result;
            labelOn = labelOn && result;
        }
    }
    // A comparison index outside Contains to Equals skips the name test and keeps the result so
    // far.
    if (nameOn && criteria.nameComparison >= SortCriteria::Contains && criteria.nameComparison <= SortCriteria::Equals) {
        const QStringList parts = file.hGetFileNameProps(path);
        const QString& subject = criteria.namePart == SortCriteria::BaseName ? parts.at(2) : parts.at(1);
        result = compared(subject, criteria.nameComparison, criteria.nameValue);
        labelOn = labelOn && result;
    }
    if (labelOn) {
        // The label compares as text: chosen label 3 matches only a read label of exactly "3".
        const bool equal = file.qvGetFileLabel(path) == QString::number(criteria.label);
        // With any other test index, a read label "2" against chosen 3 gives equal false and so
        // result true.
        result = criteria.labelTest == SortCriteria::LabelIs ? equal : !equal;
    }
    return result;
}

}  // namespace korv::services
