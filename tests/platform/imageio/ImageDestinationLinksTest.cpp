/*
 * Checks that ImageDestination refuses to write through a link or other item occupying the output
 * name, changing nothing, yet writes into a folder reached through a link. LinkTraps supplies the
 * trap names, the folder holding them and a listing compared before and after; identify reads the
 * written file back with an outside tool.
 */
#include "platform/imageio/ImageDestination.h"
#include "support/QtPrinters.h"
#include "support/Fixtures.h"
#include "support/LinkTraps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// An opaque red 8 × 8 picture, built afresh on each call, so every write is given a valid image.
Image redSquare()
{
    Image image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.scanLine(y)[x] = packARGB(255, 255, 0, 0);
    return image;
}

TEST(ImageDestinationLinksTest, NeverWritesThroughALinkOrOtherItemAtItsName)
{
    QTemporaryDir dir;
    const LinkTraps traps(dir.path(), QStringLiteral("jpg"));
    // Taken once before any write, so the final comparison proves that no format and no name
    // changed anything.
    const QStringList before = traps.listing();
    for (const ImageDestination::Format format : {ImageDestination::Format::Jpeg, ImageDestination::Format::Bmp}) {
        for (const QString& name : traps.names()) {
            SCOPED_TRACE(name.toStdString());
            ImageDestination destination(traps.destination() + QLatin1Char('/') + name, format);
            EXPECT_FALSE(destination.write(redSquare()));
            // A refused write must also say why; the message is matched on this phrase, whatever
            // kind of item holds the name.
            EXPECT_TRUE(destination.errorString().contains(QStringLiteral("the output name is taken by a")))
                << destination.errorString().toStdString();
        }
    }
    EXPECT_EQ(traps.listing(), before);
}

TEST(ImageDestinationLinksTest, ADestinationFolderThatIsALinkToAFolderIsWrittenInto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("photos/out"))));
    // photos/out is reached only through the link out, so the write passes through a link in the
    // folder part of the path, not at the file name.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("photos/out")), dir.filePath(QStringLiteral("out"))));
    const QString path = dir.filePath(QStringLiteral("out/red.jpg"));
    ImageDestination destination(path, ImageDestination::Format::Jpeg);
    ASSERT_TRUE(destination.write(redSquare())) << destination.errorString().toStdString();
    EXPECT_EQ(identify(dir.filePath(QStringLiteral("photos/out/red.jpg")), QStringLiteral("%m %w %h")),
              QStringLiteral("JPEG 8 8"));
    // The count of two entries checks that the write left nothing extra under photos.
    EXPECT_EQ(treeListing(dir.filePath(QStringLiteral("photos"))).size(), 2);
}

}  // namespace
