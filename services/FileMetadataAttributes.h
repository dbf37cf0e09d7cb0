#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The file-metadata attributes that the prefix and postfix rename rules read, named by the rename
// recipes' metadata keys ("kMDItemAcquisitionMake", "kMDItemFSSize", ...). Values are typed:
// text as QString, counts and measures as numbers, dates as QDateTime, flags as bool; an
// attribute the file does not have is an invalid QVariant.
class FileMetadataAttributes {
public:
    virtual ~FileMetadataAttributes() = default;

    virtual QVariant attribute(const QString& path, const QString& key) const = 0;

    // The 44 attribute names the renaming panel offers, without the "kMDItem" prefix.
    static const QStringList& attributeNames();
    static inline const QString kKeyPrefix = QStringLiteral("kMDItem");
};

// Reads the attributes from the file itself: the image properties (EXIF, TIFF, pixel size,
// profile) through the image reader, the file system's own record (stat) and the MIME type.
class FileMetadataReader : public FileMetadataAttributes {
public:
    QVariant attribute(const QString& path, const QString& key) const override;
};
