#include "platform/faces/FaceDetector.h"

#include "platform/log/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korv::platform {
namespace {

const QString kCascadeName = QStringLiteral("haarcascade_frontalface_alt2.xml");

// Pictures are searched at this longer side at most: enough for faces of a group photo, and
// a full-size camera photo would take seconds.
constexpr int kWorkingSide = 2048;

// The smallest face the cascade is asked for at any setting, a little over its own 20 pixels.
constexpr int kCascadeSide = 24;

// The grey picture turned as the orientation says it is to be seen.
cv::Mat turnedUpright(const cv::Mat& stored, int orientation)
{
    cv::Mat upright;
    switch (orientation) {
    case 2: cv::flip(stored, upright, 1); break;
    case 3: cv::rotate(stored, upright, cv::ROTATE_180); break;
    case 4: cv::flip(stored, upright, 0); break;
    case 5: cv::transpose(stored, upright); break;
    case 6: cv::rotate(stored, upright, cv::ROTATE_90_CLOCKWISE); break;
    case 7: {
        cv::Mat transposed;
        cv::transpose(stored, transposed);
        cv::flip(transposed, upright, -1);
        break;
    }
    case 8: cv::rotate(stored, upright, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: upright = stored; break;
    }
    return upright;
}

// A point of the upright picture in the stored picture (w × h as stored), both with the origin
// at the top left.
Point storedPoint(double u, double v, int orientation, double w, double h)
{
    switch (orientation) {
    case 2: return {w - u, v};
    case 3: return {w - u, h - v};
    case 4: return {u, h - v};
    case 5: return {v, u};
    case 6: return {v, h - u};
    case 7: return {w - v, h - u};
    case 8: return {w - v, u};
    default: return {u, v};
    }
}

}  // namespace

// OpenCV's classifier keeps the picture it is searching inside itself, so two searches at once
// need two classifiers: each search takes an idle one, or loads another, and gives it back.
struct CascadeFaceDetector::Private {
    using Classifier = std::unique_ptr<cv::CascadeClassifier>;

    std::string path;
    CascadeSearch search;
    bool available = false;
    std::mutex lock;
    std::vector<Classifier> idle;

    // Null when the cascade cannot be loaded.
    Classifier load() const
    {
        auto classifier = std::make_unique<cv::CascadeClassifier>();
        try {
            if (classifier->load(path))
                return classifier;
        } catch (const cv::Exception&) {
        }
        return nullptr;
    }
    Classifier take()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (!idle.empty()) {
                Classifier classifier = std::move(idle.back());
                idle.pop_back();
                return classifier;
            }
        }
        return load();
    }
    void giveBack(Classifier classifier)
    {
        const std::lock_guard<std::mutex> guard(lock);
        idle.push_back(std::move(classifier));
    }
};

CascadeFaceDetector::CascadeFaceDetector(const QString& cascadePath, const CascadeSearch& search)
    : d(std::make_unique<Private>())
{
    d->search = search;
    // Photos are searched side by side on the photo workers, one search a worker: threads of
    // OpenCV's own would only take turns with them.
    cv::setNumThreads(1);
    const QString path = cascadePath.isEmpty() ? findCascade() : cascadePath;
    if (path.isEmpty()) {
        Log::line(QStringLiteral("Face detection is not available: %1 (Debian package opencv-data) was not found")
                      .arg(kCascadeName));
        return;
    }
    d->path = QFile::encodeName(path).toStdString();
    if (Private::Classifier classifier = d->load()) {
        d->available = true;
        d->idle.push_back(std::move(classifier));
    }
    if (!d->available)
        Log::line(QStringLiteral("Face detection is not available: the cascade %1 cannot be loaded").arg(path));
}

CascadeFaceDetector::~CascadeFaceDetector() = default;

bool CascadeFaceDetector::isAvailable() const { return d->available; }

QString CascadeFaceDetector::findCascade()
{
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const char* sub : {"opencv4/haarcascades", "opencv/haarcascades"}) {
            const QFileInfo candidate(QDir(dir).filePath(QLatin1String(sub) + QLatin1Char('/') + kCascadeName));
            if (candidate.isFile() && candidate.isReadable())
                return candidate.absoluteFilePath();
        }
    }
    return {};
}

std::vector<Rect> CascadeFaceDetector::features(const Image& image, int orientation)
{
    if (!d->available || image.isNull())
        return {};
    Private::Classifier classifier = d->take();
    if (!classifier) {
        Log::line(QStringLiteral("Face detection failed: the cascade %1 cannot be loaded again")
                      .arg(QFile::decodeName(d->path.c_str())));
        return {};
    }
    // Given back on every way out, a failed search included.
    const auto giveBack = qScopeGuard([&] { d->giveBack(std::move(classifier)); });
    std::vector<Rect> faces;
    try {
        const cv::Mat bgra(image.height(), image.width(), CV_8UC4, const_cast<std::uint8_t*>(image.constBits()),
                           size_t(image.stride()));
        cv::Mat grey;
        cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
        const double factor = std::min(1.0, double(kWorkingSide) / std::max(image.width(), image.height()));
        if (factor < 1.0) {
            cv::Mat smaller;
            cv::resize(grey, smaller,
                       cv::Size(std::max(1, int(std::lround(image.width() * factor))),
                                std::max(1, int(std::lround(image.height() * factor)))),
                       0, 0, cv::INTER_AREA);
            grey = smaller;
        }
        const double sx = double(image.width()) / grey.cols;
        const double sy = double(image.height()) / grey.rows;
        cv::Mat upright = turnedUpright(grey, orientation);
        cv::equalizeHist(upright, upright);
        std::vector<cv::Rect> found;
        const int smallest = std::max(
            kCascadeSide, int(std::lround(d->search.smallestFace * std::max(upright.cols, upright.rows))));
        classifier->detectMultiScale(upright, found, d->search.sizeStep, 4, 0, cv::Size(smallest, smallest));
        for (const cv::Rect& r : found) {
            double minX = grey.cols, minY = grey.rows, maxX = 0, maxY = 0;
            for (const auto& [u, v] : {std::pair{r.x, r.y}, std::pair{r.x + r.width, r.y},
                                       std::pair{r.x, r.y + r.height}, std::pair{r.x + r.width, r.y + r.height}}) {
                const Point p = storedPoint(u, v, orientation, grey.cols, grey.rows);
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            const double width = (maxX - minX) * sx;
            const double height = (maxY - minY) * sy;
            faces.push_back(Rect{minX * sx, image.height() - maxY * sy, width, height});
        }
    } catch (const cv::Exception& e) {
        Log::line(QStringLiteral("Face detection failed: %1").arg(QString::fromUtf8(e.what()).trimmed()));
        return {};
    }
    sortFaces(faces);
    return faces;
}

}  // namespace korv::platform
