#include "engine/BatchCallArguments.h"

#include "platform/imageio/TypeIdentifiers.h"

#include <QFileInfo>

BatchCallArguments BatchCallArguments::make(const QString& sourcePath, const QString& outputBasePath,
                                            const QString& fileTypeTitle, const QString& jpegQualityString)
{
    BatchCallArguments a;
    a.sourcePath = sourcePath;
    a.outputBasePath = outputBasePath;
    if (fileTypeTitle == kOriginalFileType)
        a.outputTypeTitle = kOriginalFileType;
    else if (fileTypeTitle == QLatin1String("gif"))
        a.outputTypeTitle = QStringLiteral("com.compuserve.gif");
    else
        a.outputTypeTitle = QStringLiteral("public.") + fileTypeTitle;
    a.jpegQualityString = jpegQualityString;
    a.fileExtension = QFileInfo(sourcePath).suffix();
    a.fileExtensionCF = a.fileExtension;
    a.sourceTypeIdentifierCF = korv::platform::TypeIdentifiers::preferredIdentifierForExtension(a.fileExtension);
    a.outputTypeIdentifier = a.outputTypeTitle == kOriginalFileType ? a.sourceTypeIdentifierCF : a.outputTypeTitle;
    return a;
}
