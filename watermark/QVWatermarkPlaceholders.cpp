// The placeholder tags of the watermark text: inserted from the Text tab, and replaced for each
// photo by a value of the photo's properties or its file name.
#include "watermark/QVWatermark.h"

#include "platform/imageio/ImageProperties.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NotificationCenter.h"

#include <QComboBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>

#include <array>
#include <cstring>
#include <limits>
#include <optional>

using korv::platform::ImageProperties;

namespace {

// How a tag's value is found and written.
enum class Rule {
    Text,        // an entry of the EXIF or IPTC group as stored
    FirstEntry,  // the first entry of a list of the IPTC group
    AllEntries,  // every entry of a list of the IPTC group, joined with "; "
    Property,    // a top-level property, as its description
    FileName,    // the file name given
};

struct PlaceholderTag {
    const char* tag;
    const char* group;
    const char* key;
    Rule rule;
};

// In the order of the placeholder pop-up, which is also the order of replacement.
constexpr PlaceholderTag kTags[] = {
    {"<[IMGCD]>", "{Exif}", "DateTimeOriginal", Rule::Text},
    {"<[IMGEUC]>", "{Exif}", "UserComment", Rule::Text},
    {"<[IMGW]>", "", "PixelWidth", Rule::Property},
    {"<[IMGH]>", "", "PixelHeight", Rule::Property},
    {"<[IMGDPI]>", "", "DPIHeight", Rule::Property},
    {"<[IMGFN]>", "", "", Rule::FileName},
    {"<[IMGCM]>", "", "ColorModel", Rule::Property},
    {"<[IMGCP]>", "", "ProfileName", Rule::Property},
    {"<[IMGD]>", "", "Depth", Rule::Property},
    {"<[IPTCCREA]>", "{IPTC}", "Byline", Rule::FirstEntry},
    {"<[IPTCFUNC]>", "{IPTC}", "BylineTitle", Rule::FirstEntry},
    {"<[IPTCCAP]>", "{IPTC}", "CaptionAbstract", Rule::Text},
    {"<[IPTCCOPY]>", "{IPTC}", "CopyrightNotice", Rule::Text},
    {"<[IPTCHEAD]>", "{IPTC}", "Headline", Rule::Text},
    {"<[IPTCKEYW]>", "{IPTC}", "Keywords", Rule::AllEntries},
    {"<[IPTCNAME]>", "{IPTC}", "ObjectName", Rule::Text},
    {"<[IPTCSOUR]>", "{IPTC}", "Source", Rule::Text},
    {"<[IPTCTERM]>", "{IPTC}", "RightsUsageTerms", Rule::Text},
};

// A property as the platform describes a value: whole numbers as digits, fractions with a
// decimal point and no more digits than they need, whatever the machine's language.
QString description(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// The replacement of a metadata entry: the empty text when the group, the entry or the list's
// first entry is missing; nothing (the tag stays) when the entry is there but empty.
std::optional<QString> metadataText(const QVariant& value, Rule rule)
{
    if (!value.isValid())
        return QString();
    QString text;
    if (rule == Rule::Text) {
        text = value.toString();
    } else {
        const QStringList entries = value.toStringList();
        if (entries.isEmpty())
            return QString();
        text = rule == Rule::FirstEntry ? entries.first() : entries.join(QStringLiteral("; "));
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

const QStringList& QVWatermark::photoPropertyTag()
{
    static const QStringList tags = [] {
        QStringList list;
        for (const PlaceholderTag& entry : kTags)
            list << QLatin1String(entry.tag);
        return list;
    }();
    return tags;
}

void QVWatermark::hInsertPhotoProperty(QObject*)
{
    const int index = korv::platform::indexOfSelectedItem(pubPhotoProperties);
    if (tvWaterMarkText && index >= 0 && index < photoPropertyTag().size()) {
        // At the end of the text, wherever the insertion point is.
        QTextCursor end(tvWaterMarkText->document());
        end.movePosition(QTextCursor::End);
        QTextCharFormat white;
        white.setForeground(Qt::white);
        end.beginEditBlock();
        end.insertText(photoPropertyTag().at(index), white);
        end.endEditBlock();
    }
    korv::platform::NotificationCenter::instance().post(QStringLiteral("cbTextWatermarkMetaDataEntred"));
}

QString QVWatermark::hExpandPhotoPropertyTags(const QString& text, const ImageProperties& properties,
                                              const QString& fileName) const
{
    return *expandedPhotoPropertyTags(text, properties, fileName, std::numeric_limits<qsizetype>::max());
}

std::optional<QString> QVWatermark::expandedPhotoPropertyTags(const QString& text, const ImageProperties& properties,
                                                              const QString& fileName, qsizetype limit) const
{
    // Each tag's value is looked up once, at its first occurrence; nullopt inside: the tag stays.
    std::array<std::optional<std::optional<QString>>, std::size(kTags)> values;
    const auto valueOf = [&](std::size_t index) -> const std::optional<QString>& {
        std::optional<std::optional<QString>>& value = values[index];
        if (value)
            return *value;
        const PlaceholderTag& entry = kTags[index];
        switch (entry.rule) {
        case Rule::FileName:
            value.emplace(fileName);
            break;
        case Rule::Property: {
            const QVariant property = properties.value(QLatin1String(entry.key));
            value.emplace(property.isValid() ? description(property) : QString());
            break;
        }
        case Rule::Text:
        case Rule::FirstEntry:
        case Rule::AllEntries:
            value.emplace(
                metadataText(properties.groupValue(QLatin1String(entry.group), QLatin1String(entry.key)), entry.rule));
            break;
        }
        return *value;
    };

    // One pass over the text as typed: a value goes in as text and is never looked at for tags,
    // so metadata holding tags cannot multiply itself.
    QString expanded;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(u"<["); at >= 0; at = text.indexOf(u"<[", at)) {
        std::size_t index = 0;
        while (index < std::size(kTags) && !QStringView(text).sliced(at).startsWith(QLatin1String(kTags[index].tag)))
            ++index;
        if (index == std::size(kTags)) {
            at += 2;
            continue;
        }
        const qsizetype length = qsizetype(std::strlen(kTags[index].tag));
        const std::optional<QString>& value = valueOf(index);
        const QStringView replacement = value ? QStringView(*value) : QStringView(text).sliced(at, length);
        if (expanded.size() + (at - copied) + replacement.size() > limit)
            return std::nullopt;
        expanded += QStringView(text).sliced(copied, at - copied);
        expanded += replacement;
        at += length;
        copied = at;
    }
    if (expanded.size() + (text.size() - copied) > limit)
        return std::nullopt;
    expanded += QStringView(text).sliced(copied);
    return expanded;
}
