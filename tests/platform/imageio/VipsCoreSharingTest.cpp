// Photos that start and end beside a running save share the cores without touching what the
// save runs on: libvips' process-wide thread count stays as the save found it, and each save
// keeps to the share it was given when it began. That count is one thread from the start, so
// libvips sizes every pipeline's buffers for one thread, while each pipeline still runs on the
// share its own image is given.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/VipsRuntime.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QThread>

#include <vips/vips.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace korv::platform;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 600;
constexpr int kHeldRow = 300;

// A picture whose strips libvips' threads make on demand; the strip holding kHeldRow waits until
// the test lets it go, so the save is caught halfway at a known point.
struct HeldPicture {
    std::mutex lock;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};

    static int make(VipsRegion* out, void*, void* a, void*, gboolean*)
    {
        auto* picture = static_cast<HeldPicture*>(a);
        const int now = ++picture->inside;
        int most = picture->mostInside.load();
        while (now > most && !picture->mostInside.compare_exchange_weak(most, now)) {
        }
        const VipsRect& r = out->valid;
        if (r.top <= kHeldRow && kHeldRow < r.top + r.height) {
            std::unique_lock<std::mutex> guard(picture->lock);
            picture->reached = true;
            picture->changed.notify_all();
            picture->changed.wait(guard, [picture] { return picture->released; });
        }
        for (int y = r.top; y < r.top + r.height; ++y) {
            auto* row = static_cast<unsigned char*>(static_cast<void*>(VIPS_REGION_ADDR(out, r.left, y)));
            for (int x = 0; x < r.width * 3; ++x)
                row[x] = static_cast<unsigned char>((r.left * 3 + x) * 7 + y * 13);
        }
        --picture->inside;
        return 0;
    }
};

// A picture whose strips wait until `wanted` of them are being made at once, or until the test
// gives up on them: how many threads a save runs on, without timing it.
struct GatheringPicture {
    explicit GatheringPicture(int count)
        : wanted(count)
    {
    }

    const int wanted;
    std::mutex lock;
    std::condition_variable changed;
    int inside = 0;
    bool gathered = false;
    bool released = false;

    static int make(VipsRegion* out, void*, void* a, void*, gboolean*)
    {
        auto* picture = static_cast<GatheringPicture*>(a);
        {
            std::unique_lock<std::mutex> guard(picture->lock);
            if (++picture->inside >= picture->wanted)
                picture->gathered = true;
            picture->changed.notify_all();
            picture->changed.wait(guard, [picture] { return picture->gathered || picture->released; });
            --picture->inside;
        }
        const VipsRect& r = out->valid;
        for (int y = r.top; y < r.top + r.height; ++y)
            std::fill_n(static_cast<unsigned char*>(static_cast<void*>(VIPS_REGION_ADDR(out, r.left, y))), r.width * 3,
                        static_cast<unsigned char>(y));
        return 0;
    }
};

TEST(VipsCoreSharing, LibvipsSizesEveryPipelinesBuffersForOneThreadFromTheStart)
{
    ensureVips();
    EXPECT_EQ(vips_concurrency_get(), 1);
}

TEST(VipsCoreSharing, ALonePhotosSaveRunsOnTheCoresItIsGivenNotOnLibvipsOneThread)
{
    ensureVips();
    // Four strips at once on four cores or more: libvips keeps some of a lone save's threads
    // waiting on its writes at times, so not every core is always inside at once.
    const int wanted = std::min(std::max(1, QThread::idealThreadCount()), 4);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gathered.jpg"));
    auto picture = std::make_shared<GatheringPicture>(wanted);
    VipsImage* image = vips_image_new();
    vips_image_init_fields(image, 1000, 2000, 3, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE, VIPS_INTERPRETATION_sRGB, 1.0,
                           1.0);
    ASSERT_EQ(vips_image_pipelinev(image, VIPS_DEMAND_STYLE_FATSTRIP, nullptr), 0);
    ASSERT_EQ(vips_image_generate(image, nullptr, &GatheringPicture::make, nullptr, picture.get(), nullptr), 0);

    setVipsPhotosAtOnce(1);
    std::promise<bool> written;
    std::future<bool> saved = written.get_future();
    std::thread([picture, image, path, written = std::move(written)]() mutable {
        ImageDestination destination(path, ImageDestination::Format::Jpeg);
        written.set_value(destination.writeVipsImage(image));
        g_object_unref(image);
    }).detach();
    bool gathered = false;
    {
        std::unique_lock<std::mutex> guard(picture->lock);
        gathered = picture->changed.wait_for(guard, std::chrono::minutes(2), [&] { return picture->gathered; });
        picture->released = true;
    }
    picture->changed.notify_all();

    EXPECT_TRUE(gathered);
    ASSERT_EQ(saved.wait_for(std::chrono::minutes(5)), std::future_status::ready);
    EXPECT_TRUE(saved.get());
    EXPECT_EQ(korv::test::identify(path, QStringLiteral("%m %w %h")), QStringLiteral("JPEG 1000 2000"));
}

TEST(VipsCoreSharing, PhotosStartingAndEndingBesideARunningSaveLeaveItsThreadsAsTheyWere)
{
    ensureVips();
    const int cores = std::max(1, QThread::idealThreadCount());
    const int photos = std::min(cores, 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("held.png"));

    // Shared with the saving thread, which may outlive a failed wait below.
    auto picture = std::make_shared<HeldPicture>();
    VipsImage* image = vips_image_new();
    vips_image_init_fields(image, kWidth, kHeight, 3, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE, VIPS_INTERPRETATION_sRGB,
                           1.0, 1.0);
    ASSERT_EQ(vips_image_pipelinev(image, VIPS_DEMAND_STYLE_THINSTRIP, nullptr), 0);
    ASSERT_EQ(vips_image_generate(image, nullptr, &HeldPicture::make, nullptr, picture.get(), nullptr), 0);

    setVipsPhotosAtOnce(photos);
    const int processWide = vips_concurrency_get();
    // A thread of its own, let go: a save that never returned would fail the wait below instead
    // of holding the test for good.
    std::promise<bool> written;
    std::future<bool> saved = written.get_future();
    std::thread([picture, image, path, written = std::move(written)]() mutable {
        ImageDestination destination(path, ImageDestination::Format::Png);
        written.set_value(destination.writeVipsImage(image));
        g_object_unref(image);
    }).detach();
    const auto release = [&picture] {
        {
            const std::lock_guard<std::mutex> guard(picture->lock);
            picture->released = true;
        }
        picture->changed.notify_all();
    };
    bool reached = false;
    {
        std::unique_lock<std::mutex> guard(picture->lock);
        reached = picture->changed.wait_for(guard, std::chrono::minutes(2), [&] { return picture->reached; });
    }

    // What the photo workers do as photos start and end beside the save.
    setVipsPhotosAtOnce(photos + 1);
    const int whileOneMoreRuns = vips_concurrency_get();
    setVipsPhotosAtOnce(1);
    const int whileAloneRuns = vips_concurrency_get();
    release();

    ASSERT_TRUE(reached);
    EXPECT_EQ(whileOneMoreRuns, processWide);
    EXPECT_EQ(whileAloneRuns, processWide);
    ASSERT_EQ(saved.wait_for(std::chrono::minutes(5)), std::future_status::ready);
    EXPECT_TRUE(saved.get());
    EXPECT_LE(picture->mostInside.load(), std::max(1, cores / photos));
    EXPECT_EQ(korv::test::identify(path, QStringLiteral("%m %w %h")),
              QStringLiteral("PNG %1 %2").arg(kWidth).arg(kHeight));
}

}  // namespace
