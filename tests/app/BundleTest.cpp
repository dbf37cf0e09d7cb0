// The pictures and texts the program carries.
#include "app/Bundle.h"

#include <gtest/gtest.h>

using korv::Bundle;

// Each listed name must give a non-null image more than 8 px wide; a name without extension, such
// as Generic, finds the same image as Generic.png.
TEST(Bundle, PicturesByName)
{
    for (const char* name : {"BasisEmpty.png", "Generic", "C-ACTION", "Ex01XL.png", "Ex02XL.png", "Ex03XL.png",
                             "Ex04XL.png", "SelectMainTabView1.png", "bgBlue.png", "Album.tiff"}) {
        const QImage image = Bundle::imageNamed(QLatin1String(name));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 8) << name;
    }
    EXPECT_EQ(Bundle::imageNamed(QStringLiteral("Generic")), Bundle::imageNamed(QStringLiteral("Generic.png")));
    // An empty name, an unknown file, a relative path climbing out with .. and Ex05XL.png all give
    // a null image.
    for (const char* name : {"", "Missing.png", "../ui/MainWindow.ui", "Ex05XL.png"})
        EXPECT_TRUE(Bundle::imageNamed(QLatin1String(name)).isNull()) << name;
}

TEST(Bundle, TextsByKey)
{
    // Every key the help sheets, the sorter and the metadata panel look up has a text.
    for (const char* key : {"exportHTML", "exportHTMLMessage", "callPreviewTitle", "callPreviewMessage",
                            "callCActionsTitle", "callCActionsMessage", "Application Support Libraries", "fromLibMessage",
                            "isManSort", "isManSortMessage", "isBatchSort", "isBatchSortMessage", "isBatchExif",
                            "isBatchExifMessage", "Metadata", "MetaDataHowTo", "NumberingStart", "NumberingHowTo", "isSave",
                            "exportActionBrakemont", "NoDestination", "MissingValues", "No variable image parameter defined",
                            "No variable filename or file extension parameter defined", "Folder Error.",
                            "Source and destination folder are the same.", "NotSupported", "NotSupportedOrAvailable"}) {
        // Not empty and not equal to the key, since an unknown key comes back as itself.
        const QString text = Bundle::localizedString(QLatin1String(key));
        EXPECT_FALSE(text.isEmpty()) << key;
        EXPECT_NE(text, QLatin1String(key)) << key;
    }
    EXPECT_EQ(Bundle::localizedString(QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    // The second argument replaces the key for unknown keys only; a known key ignores it and
    // returns its text.
    EXPECT_EQ(Bundle::localizedString(QStringLiteral("noSuchKey"), QStringLiteral("Default")), QStringLiteral("Default"));
    EXPECT_EQ(Bundle::localizedString(QStringLiteral("MissingValues"), QStringLiteral("Default")),
              QStringLiteral("Missing values."));
}
