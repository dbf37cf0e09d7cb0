#include "engine/BatchCallArguments.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/TypeIdentifiers.h"

#include <QFileInfo>

BatchCallArguments BatchCallArguments::make(const QString& sourcePath, const QString& outputBasePath,
                                            const QString& fileTypeTitle, const QString& jpegQualityString)
{
    // Titles name "public." types, but GIF goes by its own identifier.
    const korv::platform::ImageFormat& gif = korv::platform::ImageFormats::of(korv::platform::FileFormat::Gif);
    BatchCallArguments a;
    a.sourcePath = sourcePath;
    a.outputBasePath = outputBasePath;
    if (fileTypeTitle == kOriginalFileType)
        a.outputTypeTitle = kOriginalFileType;
    else if (fileTypeTitle == gif.name)
        a.outputTypeTitle = gif.identifier();
    else
        a.outputTypeTitle = QStringLiteral("public.") + fileTypeTitle;
    a.jpegQualityString = jpegQualityString;
    a.fileExtension = QFileInfo(sourcePath).suffix();
    a.fileExtensionCF = a.fileExtension;
    // A file is what its content shows, whatever its name says; documents with no signature
    // we test (Photoshop, PDF) go by their extension.
    const korv::platform::ImageFormat* content = korv::platform::ImageFormats::ofFile(sourcePath);
    a.sourceTypeIdentifierCF = content ? content->identifier()
                                       : korv::platform::TypeIdentifiers::preferredIdentifierForExtension(a.fileExtension);
    a.outputTypeIdentifier = a.outputTypeTitle == kOriginalFileType ? a.sourceTypeIdentifierCF : a.outputTypeTitle;
    return a;
}
