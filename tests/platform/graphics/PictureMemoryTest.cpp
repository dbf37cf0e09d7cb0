#include "platform/graphics/Image.h"
#include "platform/graphics/PictureMemory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>

using namespace korv::platform;

namespace {

size_t heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.arena + info.hblkhd;
}

TEST(PictureMemoryTest, PhotoAfterPhotoReusesTheSameMemory)
{
    reusePictureMemory();
    // Two full-size pictures of a 17.9-megapixel photo alive at once, ten photos in a row, with
    // a little other memory taken in between, as an edit does.
    const int width = 5640;
    const int height = 3172;
    const size_t pictureBytes = size_t(width) * height * 4;
    size_t afterFirst = 0;
    for (int photo = 0; photo < 10; ++photo) {
        Image decoded = Image::uninitialized(width, height);
        ASSERT_FALSE(decoded.isNull());
        std::memset(decoded.bits(), 1, pictureBytes);
        auto* note = new char[4096];
        Image edited(width, height);
        ASSERT_FALSE(edited.isNull());
        delete[] note;
        if (photo == 0)
            afterFirst = heapBytes();
    }
    EXPECT_LT(heapBytes(), afterFirst + pictureBytes);
}

}  // namespace
