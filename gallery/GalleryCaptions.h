#pragma once

#include <QString>
#include <QStringList>

class mMeta;

namespace korv::gallery {

// A photo's caption from the key list (split at every ";", keys matched exactly): the values
// of the keys in order, joined by the separator; an empty value, or a key the gallery does not
// know, adds nothing. "Show Filename" is the file name; the EXIF and IPTC keys are read with the
// photo's one metadata reader. Each IPTC value read is kept in lastIptcValue.
// The values of the caption's keys, in key order, empty ones left out.
QStringList captionValuesOf(const QString& keyList, const QString& path, const QString& fileName, mMeta& meta,
                            QString& lastIptcValue);
QString captionOf(const QString& keyList, const QString& separator, const QString& path, const QString& fileName,
                  mMeta& meta, QString& lastIptcValue);

}  // namespace korv::gallery
