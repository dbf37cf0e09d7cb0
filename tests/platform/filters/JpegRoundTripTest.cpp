/*
 * Checks that jpegRoundTrip gives exactly the bytes of one libjpeg-turbo encode and decode of the
 * whole picture. This must hold at one thread and at seven, and for a picture that is shared as
 * well as one handed over by move. The test pictures come from two seeded generators: busy
 * patterns with noise, where every block carries detail, and pictures made of saturated, black,
 * white and transparent colours. A handed-over picture must come back in its own buffer with its
 * ICC profile. A shared picture must be left as it was.
 */
#include "platform/filters/FilterThreads.h"
#include "platform/filters/JpegRoundTrip.h"

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cstring>
#include <memory>

using namespace korv::platform;

namespace {

// Detail everywhere, so that every coefficient of every block counts: a pattern plus noise.
Image busyPicture(int width, int height)
{
    Image picture = Image::uninitialized(width, height);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // A linear congruential step from a fixed seed makes the noise repeat on every run, so
            // each call with the same size yields the same picture.
            seed = seed * 1664525u + 1013904223u;
            // The top five bits of the state give noise from 0 to 31.
            const int noise = int(seed >> 27);
            row[x] = packARGB(255, (x * 7 + y + noise) & 0xff, (x ^ y) & 0xff, (y * 3 + noise * 5) & 0xff);
        }
    }
    return picture;
}

// Pure and saturated colours, hard black and white checks, transparent and half-transparent
// pixels: the values that reach the ends of every range of the coding.
Image extremePicture(int width, int height)
{
    static const std::uint32_t colours[] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu, 0xff000000u,
                                            0xffffff00u, 0xff00ffffu, 0xffff00ffu, 0x00000000u, 0x80800000u};
    Image picture = Image::uninitialized(width, height);
    std::uint32_t seed = 777;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const bool check = ((x / 3) + (y / 2)) % 2 != 0;
            // Every third band of eight rows is a black and white check, three pixels wide and two
            // high. Other rows take one of the ten colours, chosen by the state's top byte modulo
            // ten.
            row[x] = (y / 8) % 3 == 0 ? (check ? 0xffffffffu : 0xff000000u) : colours[(seed >> 24) % 10];
        }
    }
    return picture;
}

// The whole picture coded and decoded in one piece, as a camera's file would be.
Image wholeRoundTrip(const Image& picture, int quality, int subsampling)
{
    // The handle is owned by a unique_ptr with tjDestroy as its deleter, so it is freed whenever
    // the function returns.
    std::unique_ptr<void, int (*)(tjhandle)> encoder(tjInitCompress(), tjDestroy);
    unsigned char* coded = nullptr;
    unsigned long size = 0;
    // Pixels go in as BGRX, which ignores alpha. On the little-endian layout asserted in the test,
    // a packed ARGB word sits in memory as B, G, R, A.
    EXPECT_EQ(tjCompress2(encoder.get(), picture.constBits(), picture.width(), int(picture.stride()), picture.height(),
                          TJPF_BGRX, &coded, &size, subsampling, quality, TJFLAG_ACCURATEDCT),
              0);
    Image back = Image::uninitialized(picture.width(), picture.height());
    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    // Decoding to BGRA fills every alpha byte with 255, so the expected picture is opaque.
    EXPECT_EQ(tjDecompress2(decoder.get(), coded, size, back.bits(), back.width(), int(back.stride()), back.height(),
                            TJPF_BGRA, TJFLAG_ACCURATEDCT),
              0);
    // coded started as null with size zero, so tjCompress2 allocated the buffer, and tjFree must
    // release it.
    tjFree(coded);
    return back;
}

bool samePixels(const Image& a, const Image& b)
{
    // After the sizes match, the comparison covers stride times height bytes of the first
    // picture's memory.
    return a.width() == b.width() && a.height() == b.height()
        && std::memcmp(a.constBits(), b.constBits(), size_t(a.stride()) * size_t(a.height())) == 0;
}

TEST(JpegRoundTripTest, ComesOutAsTheWholePictureCodedAtOnceWhateverTheThreadsAndTheSpare)
{
    // The byte order check is what lets the BGRX and BGRA formats match the packed pixel words.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    // Heights that end inside a block row and span several bands; full and reduced quality.
    const struct {
        int width, height;
        double quality;
        int subsampling;
        bool extremes;
    } cases[] = {{333, 1037, 1.0, TJSAMP_444, false}, {1200, 520, 1.0, TJSAMP_444, false},
                 {97, 9, 0.95, TJSAMP_444, false},    {641, 601, 0.8, TJSAMP_420, false},
                 {1, 1, 1.0, TJSAMP_444, true},       {7, 3, 1.0, TJSAMP_444, true},
                 {130, 67, 1.0, TJSAMP_444, true},    {1031, 263, 1.0, TJSAMP_444, true}};
    // The cases run from a single pixel to more than a thousand pixels wide. One case uses quality
    // 0.8 with 4:2:0 subsampling, and four use the extreme colours.
    for (const auto& c : cases) {
        const Image picture = c.extremes ? extremePicture(c.width, c.height) : busyPicture(c.width, c.height);
        // jpegRoundTrip takes quality as a fraction and libjpeg-turbo as a percentage, so 0.95
        // becomes 95.
        const Image expected = wholeRoundTrip(picture, int(c.quality * 100), c.subsampling);
        for (const int threads : {1, 7}) {
            // Each case runs at one thread and at seven, and the split into pieces must not change
            // a single byte.
            setFilterThreadLimit(threads);
            EXPECT_TRUE(samePixels(jpegRoundTrip(picture, c.quality), expected))
                << c.width << "x" << c.height << " q" << c.quality << ", " << threads << " threads";
            // bits() is called before the address is read, so the recorded address is that of the
            // buffer own will really write into.
            Image own = picture.withIccProfile(QByteArray("profile"));
            own.bits();
            const std::uint8_t* ownBits = own.constBits();
            const Image inPlace = jpegRoundTrip(std::move(own), c.quality);
            EXPECT_TRUE(samePixels(inPlace, expected)) << c.width << "x" << c.height << ", in place";
            EXPECT_EQ(inPlace.constBits(), ownBits) << "a second picture was made";
            EXPECT_EQ(inPlace.iccProfile(), QByteArray("profile"));
        }
        // The thread limit goes back to 0 after each case.
        setFilterThreadLimit(0);
    }
}

TEST(JpegRoundTripTest, APictureSomeoneElseHoldsIsLeftAsItWas)
{
    const Image picture = busyPicture(64, 40);
    const Image before = busyPicture(64, 40);
    const Image back = jpegRoundTrip(picture, 1.0);
    // The result needs its own buffer here, and the shared picture must still equal a freshly
    // generated copy.
    EXPECT_NE(back.constBits(), picture.constBits());
    EXPECT_TRUE(samePixels(picture, before));
}

}  // namespace
