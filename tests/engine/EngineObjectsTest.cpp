/*
 * Tests QVImageHandling's loading and progress members and BatchCallArguments::make. The loading
 * test uses a 4000×3000 JPEG stored with orientation 6: hNSURLtoCIImage returns the upright
 * picture and keeps it in imageCIImage, while hStringToCGImageRef returns a pointer to the stored
 * picture in myImageRef; both give nothing for a missing file. The progress test first calls the
 * members with no bar, then points myProgressBar at a bar and follows its value from hInitialisePB
 * through hProgressPB to hStopPB.
 */
#include "engine/BatchCallArguments.h"
#include "engine/QVImageHandling.h"
#include "support/Fixtures.h"

#include "platform/ui/ProgressIndicator.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

TEST(EngineObjectsTest, LoadsPhotosUprightAndAsStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    // Orientation 6 stores the photo on its side, so the stored 4000×3000 reads 3000×4000 upright.
    makeCameraJpeg(path, 4000, 3000, 6);
    QVImageHandling engine;
    const auto upright = engine.hNSURLtoCIImage(path);
    EXPECT_EQ(upright.width(), 3000);
    EXPECT_EQ(upright.height(), 4000);
    EXPECT_EQ(engine.imageCIImage.width(), 3000);

    const auto* stored = engine.hStringToCGImageRef(path);
    ASSERT_NE(stored, nullptr);
    // The result is the address of the engine's own myImageRef member, not a new picture.
    EXPECT_EQ(stored, &engine.myImageRef);
    EXPECT_EQ(stored->width(), 4000);

    EXPECT_TRUE(engine.hNSURLtoCIImage(dir.filePath(QStringLiteral("none.jpg"))).isNull());
    // A failed load also clears imageCIImage, so no earlier picture lingers there.
    EXPECT_TRUE(engine.imageCIImage.isNull());
    EXPECT_EQ(engine.hStringToCGImageRef(dir.filePath(QStringLiteral("none.jpg"))), nullptr);
}

TEST(EngineObjectsTest, BatchArgumentsFollowTheFileTypeTitle)
{
    const struct {
        const char* title;
        const char* source;
        const char* position3;
        const char* position8;
    } cases[] = {
        {"original file type", "/p/a.png", "original file type", "public.png"},
        {"original file type", "/p/a.JPG", "original file type", "public.jpeg"},
        {"original file type", "/p/a.jp2", "original file type", "public.jpeg-2000"},
        {"gif", "/p/a.png", "com.compuserve.gif", "com.compuserve.gif"},
        {"jpeg", "/p/a.png", "public.jpeg", "public.jpeg"},
        {"heic", "/p/a.tif", "public.heic", "public.heic"},
    };
    // With "original file type" the title passes through and the identifier follows the source's
    // extension, case ignored (".JPG" gives public.jpeg); any other title becomes its type
    // identifier in both fields.
    for (const auto& c : cases) {
        const auto a = BatchCallArguments::make(QString::fromLatin1(c.source), QStringLiteral("/out/a"),
                                                QString::fromLatin1(c.title), QStringLiteral("8"));
        EXPECT_EQ(a.outputTypeTitle, QString::fromLatin1(c.position3)) << c.title << " " << c.source;
        EXPECT_EQ(a.outputTypeIdentifier, QString::fromLatin1(c.position8)) << c.title << " " << c.source;
        EXPECT_EQ(a.fileExtension, a.fileExtensionCF);
        EXPECT_EQ(a.jpegQualityString, QStringLiteral("8"));
    }
}

TEST(EngineObjectsTest, ProgressAccumulatesSteps)
{
    QVImageHandling engine;
    engine.hInitialisePB();
    engine.hProgressPB(10);  // a plain object has no bar: nothing to show, nothing to crash

    korv::platform::ProgressIndicator bar;
    engine.myProgressBar = &bar;
    // The bar must be assigned before hInitialisePB, which sets its range to 0…100 and its value
    // to 0.
    engine.hInitialisePB();
    EXPECT_EQ(bar.minValue(), 0);
    EXPECT_EQ(bar.maxValue(), 100);
    EXPECT_EQ(bar.doubleValue(), 0);
    for (int i = 0; i < 3; ++i)
        engine.hProgressPB(10);
    EXPECT_EQ(bar.doubleValue(), 30);
    for (int i = 0; i < 3; ++i)
        engine.hProgressPB(0.5);
    EXPECT_EQ(bar.doubleValue(), 31.5);
    // hStopPB both resets the value to 0 and hides the bar.
    engine.hStopPB();
    EXPECT_EQ(bar.doubleValue(), 0);
    EXPECT_TRUE(bar.isHidden());
}
