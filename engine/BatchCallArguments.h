#pragma once

#include <QString>

// The values the batch driver hands to every batch operation for one photo.
struct BatchCallArguments {
    QString sourcePath;            // full path of the photo file
    QString outputBasePath;        // destination folder, "/" and the output name, no extension
    QString outputTypeTitle;       // "public.<title>", "com.compuserve.gif" or "original file type"
    QString jpegQualityString;     // title of the JPEG quality pop-up
    QString fileExtensionCF;       // the source file's extension
    QString fileExtension;         // the same extension
    QString sourceTypeIdentifierCF;  // the type the file's content shows, else its extension's
    QString outputTypeIdentifier;  // the source's identifier for "original file type", else outputTypeTitle

    static inline const QString kOriginalFileType = QStringLiteral("original file type");

    // Builds the arguments from the file-type pop-up's title ("jpeg", "gif", ... or
    // "original file type") and the quality pop-up's title.
    static BatchCallArguments make(const QString& sourcePath, const QString& outputBasePath,
                                   const QString& fileTypeTitle, const QString& jpegQualityString);
};
