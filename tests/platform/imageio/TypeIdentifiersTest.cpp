/*
 * Checks that extensions map to platform type identifiers, with "JPEG" matching "jpeg" and the
 * unknown "xyz" becoming "dyn.xyz", then that "public.jpeg" maps back to "jpg" and that only HEIC,
 * not PDF, counts as an image.
 */
#include "platform/imageio/TypeIdentifiers.h"

#include <gtest/gtest.h>

using korv::platform::TypeIdentifiers;

TEST(TypeIdentifiersTest, ExtensionsMapToThePlatformIdentifiers)
{
    const struct {
        const char* extension;
        const char* identifier;
    } cases[] = {
        {"jpg", "public.jpeg"},        {"JPEG", "public.jpeg"},          {"png", "public.png"},
        {"tif", "public.tiff"},        {"gif", "com.compuserve.gif"},    {"bmp", "com.microsoft.bmp"},
        {"jp2", "public.jpeg-2000"},   {"heic", "public.heic"},          {"psd", "com.adobe.photoshop-image"},
        {"pdf", "com.adobe.pdf"},      {"xyz", "dyn.xyz"},
    };
    // Each failure message names its extension, so one mismatch points to its case while the loop
    // goes on.
    for (const auto& c : cases)
        EXPECT_EQ(TypeIdentifiers::preferredIdentifierForExtension(QString::fromLatin1(c.extension)),
                  QString::fromLatin1(c.identifier))
            << c.extension;
    EXPECT_EQ(TypeIdentifiers::preferredExtensionForIdentifier(QStringLiteral("public.jpeg")), QStringLiteral("jpg"));
    EXPECT_TRUE(TypeIdentifiers::isImageIdentifier(QStringLiteral("public.heic")));
    // PDF has a known identifier yet must not pass as an image.
    EXPECT_FALSE(TypeIdentifiers::isImageIdentifier(QStringLiteral("com.adobe.pdf")));
}
