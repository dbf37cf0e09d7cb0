#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/PictureMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace korv::platform;

namespace {

// A picture with something different in every pixel, some of them translucent.
Image busyPicture(int width, int height, bool translucent)
{
    Image picture = Image::uninitialized(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int a = translucent && (x + y) % 3 == 0 ? 128 : 255;
            row[x] = packARGB(a, (x * 7 + y) % (a + 1), (x ^ y) % (a + 1), (y * 3) % (a + 1));
        }
    }
    return picture;
}

bool samePixels(const Image& a, const Image& b)
{
    return a.width() == b.width() && a.height() == b.height()
        && std::memcmp(a.constBits(), b.constBits(), size_t(a.stride()) * size_t(a.height())) == 0;
}

// The band a frame draws, with a blend mode and antialiased corners.
void drawBand(BitmapContext& context)
{
    context.setStrokeColor(Color{0.2, 0.4, 0.9, 1});
    context.setAlpha(0.6);
    context.setBlendMode(BlendMode::Multiply);
    context.setLineWidth(7.5);
    context.strokeRect(Rect{10.25, 8.5, 260, 170});
}

TEST(PictureReuseTest, DrawingOnThePictureItselfGivesWhatDrawingItOnAFreshContextGives)
{
    for (const bool translucent : {false, true}) {
        const Image picture = busyPicture(300, 200, translucent);
        BitmapContext fresh(300, 200);
        fresh.drawImage(picture, Rect{0, 0, 300, 200});
        drawBand(fresh);
        const Image expected = fresh.makeImage();

        Image own = busyPicture(300, 200, translucent);
        const std::uint8_t* ownBits = own.constBits();
        BitmapContext onPicture(std::move(own));
        drawBand(onPicture);
        EXPECT_TRUE(samePixels(onPicture.makeImage(), expected)) << translucent;
        const Image taken = onPicture.takeImage();
        EXPECT_TRUE(samePixels(taken, expected)) << translucent;
        EXPECT_EQ(taken.constBits(), ownBits) << "the picture was copied";
        EXPECT_TRUE(onPicture.isNull());

        // A picture someone else holds stays as it was.
        BitmapContext onShared(picture);
        drawBand(onShared);
        EXPECT_TRUE(samePixels(onShared.takeImage(), expected));
        EXPECT_TRUE(samePixels(picture, busyPicture(300, 200, translucent)));
    }
}

// Pages this thread has faulted in so far.
long faultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

TEST(PictureReuseTest, PhotoAfterPhotoOnWorkerThreadsFindsItsPicturesInMemoryAlreadyThere)
{
    // A 17.9-megapixel photo: more than a worker thread's heap can hold.
    const int width = 5640;
    const int height = 3172;
    // Even on huge pages a fresh picture of this size faults in 36 of them.
    const long fresh = 30;
    std::vector<long> faults;
    {
        const PictureReuse reuse;
        // A photo's two pictures at once, photo after photo, each photo on a thread of its own as
        // a batch's workers are; a smaller picture between them must not take a photo's block.
        for (int photo = 0; photo < 5; ++photo) {
            std::thread worker([&] {
                const long before = faultsOfThisThread();
                Image decoded = Image::uninitialized(width, height);
                const Image edited(width, height);
                Image smaller = Image::uninitialized(width, height / 2);
                ASSERT_FALSE(decoded.isNull() || edited.isNull() || smaller.isNull());
                std::memset(decoded.bits(), 1, size_t(decoded.stride()) * size_t(height));
                std::memset(smaller.bits(), 2, size_t(smaller.stride()) * size_t(height / 2));
                faults.push_back(faultsOfThisThread() - before);
                // A reused block is cleared where a clear picture is asked for.
                for (int y = 0; y < height; y += 97)
                    for (int x = 0; x < width; x += 89)
                        ASSERT_EQ(edited.pixel(x, y), 0u);
            });
            worker.join();
        }
    }
    ASSERT_EQ(faults.size(), 5u);
    EXPECT_GE(faults[0], 2 * fresh);
    for (size_t photo = 1; photo < faults.size(); ++photo)
        EXPECT_LT(faults[photo], fresh) << "photo " << photo;
}

}  // namespace
