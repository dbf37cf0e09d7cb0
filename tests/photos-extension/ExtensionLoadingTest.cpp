// The real plug-in through the host's loader: its manifest, and the answers of its controller.

#include "photos-extension/KorvalumeForPhotos.h"
#include "platform/photos/ExtensionLoader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using korv::platform::AdjustmentData;
using korv::platform::ExtensionLoader;

namespace {

TEST(ExtensionLoading, TheManifestNamesTheExtensionWithTheIdentifierItsAdjustmentDataCarries)
{
    // The plug-in path is the string the KORV_EXTENSION_PLUGIN macro expands to; load() gives back
    // the extension instance, or nullptr with a reason in errorString().
    ExtensionLoader loader(QStringLiteral(KORV_EXTENSION_PLUGIN));
    korv::platform::EditingExtension* extension = loader.load();
    // ASSERT rather than EXPECT, since every later line dereferences extension; on failure the
    // loader's own reason is streamed into the message.
    ASSERT_NE(extension, nullptr) << loader.errorString().toStdString();
    // The manifest's identifier must equal the one the adjustment data is tagged with, so the host
    // can match data written by this extension back to the plug-in that wrote it.
    EXPECT_EQ(loader.manifest().identifier, KorvalumeForPhotos::identifier());
    EXPECT_FALSE(loader.manifest().name.isEmpty());
    // Compared as a whole list, so an extra media type beside "image" fails just as a missing one
    // does.
    EXPECT_EQ(loader.manifest().mediaTypes, QStringList{QStringLiteral("image")});

    const auto controller = extension->createController();
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->view(), nullptr);
    // The controller asks for no confirmation on Cancel, so a host can drop the edit without a
    // prompt.
    EXPECT_FALSE(controller->shouldShowCancelConfirmation());
    // Its data records no settings: neither its own nor anybody else's can be applied again.
    for (const AdjustmentData& data :
         {AdjustmentData{KorvalumeForPhotos::identifier(), QStringLiteral("1.0"), QByteArray(1, '\0')},
          AdjustmentData{QStringLiteral("com.example.Other"), QStringLiteral("7.2"), QByteArray("settings")}})
        EXPECT_FALSE(controller->canHandleAdjustmentData(data)) << data.formatIdentifier.toStdString();
}

// A path that names no file: load() returns nullptr and the reason is the path, a colon and "the
// plug-in is missing".
TEST(ExtensionLoading, AMissingLibraryIsNamed)
{
    ExtensionLoader loader(QStringLiteral("/nowhere/korvalume-for-photos.so"));
    EXPECT_EQ(loader.load(), nullptr);
    EXPECT_EQ(loader.errorString(), QStringLiteral("/nowhere/korvalume-for-photos.so: the plug-in is missing"));
}

// checkManifest takes the plug-in's metadata object and returns an empty string when it is
// accepted, otherwise a sentence naming the first field that fails.
TEST(ExtensionLoading, AManifestThatFailsTheCheckIsRefusedWithItsField)
{
    // Wraps manifest fields the way Qt plug-in metadata is laid out: the interface id under "IID"
    // and the plug-in's own fields under "MetaData".
    const auto metaData = [](const QJsonObject& fields) {
        return QJsonObject{{QStringLiteral("IID"), QStringLiteral(KorvEditingExtension_iid)},
                           {QStringLiteral("MetaData"), fields}};
    };
    const QJsonArray image{QStringLiteral("image")};
    // Each case pairs a label, the metadata to check and the expected fault; an empty fault means
    // the manifest is accepted.
    const struct {
        const char* name;
        QJsonObject metaData;
        const char* fault;
    } cases[] = {
        {"sound", metaData({{"identifier", "com.example.Edit"}, {"name", "Edit"}, {"mediaTypes", image}}), ""},
        {"no identifier", metaData({{"name", "Edit"}, {"mediaTypes", image}}), "the manifest's identifier is missing"},
        {"no reverse-DNS identifier", metaData({{"identifier", "Edit"}, {"name", "Edit"}, {"mediaTypes", image}}),
         "the manifest's identifier \"Edit\" is no reverse-DNS name"},
        {"no name", metaData({{"identifier", "com.example.Edit"}, {"mediaTypes", image}}), "the manifest's name is missing"},
        {"no image", metaData({{"identifier", "com.example.Edit"}, {"name", "Edit"}, {"mediaTypes", QJsonArray{"video"}}}),
         "the manifest's mediaTypes do not include \"image\""},
        {"no media types", metaData({{"identifier", "com.example.Edit"}, {"name", "Edit"}}),
         "the manifest's mediaTypes do not include \"image\""},
        {"another interface", QJsonObject{{"IID", "org.example.Other"}}, "it is no editing extension"},
    };
    // The "another interface" case has no MetaData at all yet expects only the interface fault, so
    // the IID check is decided before any manifest field; "no media types" and "no image" share
    // one message because a missing list holds no "image" either.
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionLoader::checkManifest(c.metaData), QString::fromUtf8(c.fault)) << c.name;
}

}  // namespace
