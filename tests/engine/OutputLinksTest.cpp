/*
 * Checks that the engine's writers and in-place edits never write through a name taken by a
 * symbolic link or another item. LinkTraps fills a destination folder with such names and reports
 * their names and a listing; SetUp adds a real JPEG and a PNG copy in another folder, links p.png
 * in the trap folder to the PNG, and loads the JPEG as the picture to write. Each test compares
 * the listing before and after, so any file written or changed through a link shows up.
 */
#include "engine/QVImageHandling.h"
#include "support/QtPrinters.h"
#include "platform/imageio/ImageSource.h"
#include "support/Fixtures.h"
#include "support/LinkTraps.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using korv::platform::Image;
using korv::platform::ImageSource;
using namespace korv::test;

namespace {

// The edits answer "OK" on success; the in-place test checks only that they don't.
const QString kOK = QStringLiteral("OK");

class OutputLinksTest : public ::testing::Test {
protected:
    // Each edit needs a readable photo behind the link, or it would fail before reaching its write
    // and prove nothing.
    void SetUp() override
    {
        // The links lead to real photos, so that every edit gets as far as its write.
        const QString jpeg = dir.filePath(QStringLiteral("elsewhere/photo.jpg"));
        const QString png = dir.filePath(QStringLiteral("elsewhere/photo.png"));
        makeCameraJpeg(jpeg, 64, 48);
        convert({jpeg, png});
        ASSERT_TRUE(QFile::link(png, at(QStringLiteral("p.png"))));
        picture = ImageSource(jpeg).createImage();
        ASSERT_FALSE(picture.isNull());
    }
    QString at(const QString& name) const { return traps.destination() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    // traps is built from dir, so dir must be declared above it: members are constructed in
    // declaration order.
    LinkTraps traps{dir.path(), QStringLiteral("jpg")};
    Image picture;
    QVImageHandling engine;
};

TEST_F(OutputLinksTest, TheBatchWriterFailsAtANameTakenByALinkOrOtherItemAndSaysSo)
{
    const QStringList before = traps.listing();
    LogCapture log;
    QStringList expected;
    for (const QString& name : traps.names()) {
        // The last four characters, the extension, are dropped because hSaveToNewImageFileX takes
        // the base and the extension separately.
        const QString base = at(name.chopped(4));
        EXPECT_EQ(engine.hSaveToNewImageFileX(base, QStringLiteral("public.jpeg"), QStringLiteral("jpg"), &picture, {},
                                              QStringLiteral("9"), QStringLiteral("jpeg")),
                  QStringLiteral("Failed"));
        EXPECT_EQ(engine.hSaveToNewImageFile(at(name), QStringLiteral("public.jpeg"), &picture, {}),
                  QStringLiteral("Failed"));
        // Only one log line per name is expected although both writers fail on it, with the path
        // given as a file URL.
        expected << QStringLiteral("Failed to write image to ") + QUrl::fromLocalFile(at(name)).toString();
    }
    // Neither the trap folder nor what its links point to may change.
    EXPECT_EQ(traps.listing(), before);
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(OutputLinksTest, InPlaceEditsOfAPhotoListedThroughALinkNeverReachWhatItPointsTo)
{
    const QStringList before = traps.listing();
    const QString folder = traps.destination() + QLatin1Char('/');
    // a.jpg is a trap name and p.png the link made in SetUp; both turns, the 45-degree one
    // included, and both flips must fail on each.
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("p.png")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(engine.hRotatePicture(at(name), folder, QStringLiteral("90")), kOK);
        EXPECT_NE(engine.hRotatePicture(at(name), folder, QStringLiteral("45")), kOK);
        EXPECT_NE(engine.hFlipHorizontalPicture(at(name), folder), kOK);
        EXPECT_NE(engine.hFlipVerticalPicture(at(name), folder), kOK);
    }
    EXPECT_EQ(traps.listing(), before);
}

}  // namespace
