/*
 * Turns a semicolon-separated key list into a photo's caption values. valueOf maps one key to its
 * value, captionValuesOf runs it over every key in order and drops the empty results, and
 * captionOf joins what is left. The one mMeta reader serves every key of the photo. lastIptcValue
 * is overwritten by each IPTC key met, so it ends as the value of the last such key, empty or not.
 */
#include "gallery/GalleryCaptions.h"

#include "services/mMeta.h"

#include <QStringList>

#include <array>

namespace korv::gallery {
namespace {

// The IPTC keys, each with the label the metadata reader knows it by.
constexpr std::array<std::pair<const char*, const char*>, 11> kIptcKeys{{
    {"IPTC Creator Title", "IPTC Creator Title"},
    {"IPTC Description", "IPTC Caption"},
    {"IPTC Keyword", "IPTC Keyword"},
    {"IPTC City", "IPTC City"},
    {"IPTC Caption Writer", "IPTC Caption Writer"},
    {"IPTC Copyrights", "IPTC Copyrights"},
    {"IPTC Country", "IPTC Country"},
    {"IPTC Credits", "IPTC Credits"},
    {"IPTC Headline", "IPTC Headline"},
    {"IPTC Subject Code", "IPTC Subject Code"},
    {"IPTC State Province", "IPTC State Province"},
}};

// Only "IPTC Description" is read under another label, "IPTC Caption". An unknown key, the empty
// one included, gives the empty text.
QString valueOf(const QString& key, const QString& path, const QString& fileName, mMeta& meta, QString& lastIptcValue)
{
    if (key == QLatin1String("Show Filename"))
        return fileName;
    if (key == QLatin1String("EXIF User Comment") || key == QLatin1String("EXIF Creation Date"))
        return meta.hGetExifUc(path, key);
    for (const auto& [name, label] : kIptcKeys) {
        if (key == QLatin1String(name)) {
            lastIptcValue = meta.hGetSomeIPTC(path, QLatin1String(label));
            return lastIptcValue;
        }
    }
    return {};
}

}  // namespace

QStringList captionValuesOf(const QString& keyList, const QString& path, const QString& fileName, mMeta& meta,
                            QString& lastIptcValue)
{
    QStringList values;
    // For example, "Show Filename;IPTC City" for a.jpg without a city gives ["a.jpg"]. An empty
    // key list splits into one empty key and so gives an empty list.
    for (const QString& key : keyList.split(QLatin1Char(';'))) {
        const QString value = valueOf(key, path, fileName, meta, lastIptcValue);
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

QString captionOf(const QString& keyList, const QString& separator, const QString& path, const QString& fileName,
                  mMeta& meta, QString& lastIptcValue)
{
    return captionValuesOf(keyList, path, fileName, meta, lastIptcValue).join(separator);
}

}  // namespace korv::gallery
