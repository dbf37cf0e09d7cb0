#pragma once

#include <QString>

namespace korv::platform {

// Uniform type identifiers by file-name extension ("jpg" -> "public.jpeg"): those of the picture
// formats from ImageFormats, a few others of files that are no pictures.
class TypeIdentifiers {
public:
    // The preferred identifier of an extension (case-insensitive, without the dot); for an
    // unknown extension a dynamic identifier "dyn.<extension>".
    static QString preferredIdentifierForExtension(const QString& extension);
    // The preferred extension of an identifier, or empty when it names no known type.
    static QString preferredExtensionForIdentifier(const QString& identifier);
    // True for identifiers of image types.
    static bool isImageIdentifier(const QString& identifier);
};

}  // namespace korv::platform
