/*
 * Holds the program-wide detector behind one mutex, creating a cascade detector on first use. It
 * also sorts found rectangles into a fixed order.
 */
#include "platform/faces/FaceDetector.h"

#include <algorithm>
#include <mutex>

namespace korv::platform {
namespace {

std::mutex g_sharedMutex;
std::shared_ptr<FaceDetector> g_shared;

}  // namespace

std::shared_ptr<FaceDetector> FaceDetector::shared()
{
    const std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = std::make_shared<CascadeFaceDetector>();
    return g_shared;
}

std::shared_ptr<FaceDetector> FaceDetector::setShared(std::shared_ptr<FaceDetector> detector)
{
    const std::lock_guard lock(g_sharedMutex);
    // After the swap the argument holds the old detector, which is returned. Anyone who got it
    // from shared() earlier keeps it alive.
    std::swap(g_shared, detector);
    return detector;
}

void FaceDetector::sortFaces(std::vector<Rect>& faces)
{
    // stable_sort keeps equal rectangles in their found order.
    std::stable_sort(faces.begin(), faces.end(), [](const Rect& a, const Rect& b) {
        if (a.x != b.x)
            return a.x < b.x;
        return a.y < b.y;
    });
}

}  // namespace korv::platform
