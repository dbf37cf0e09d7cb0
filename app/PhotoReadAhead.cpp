#include "app/PhotoReadAhead.h"

#include "platform/imageio/ImageSource.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace korv {
namespace {

// Files read ahead of the one being listed; each holds a few rows of its photo and the
// thumbnail, never the whole picture. One per worker up to this many: a photo's decode keeps
// to one core, so fewer files in work would leave cores idle while the list fills.
constexpr int kMostReadAhead = 16;

}  // namespace

struct PhotoReadAhead::Reading {
    enum class Stage { Header, Waiting, Thumbnail, Read };
    // GUI thread only.
    Stage stage = Stage::Header;
    bool withThumbnail = true;
    // Where the preview pane would show the photo, as the file started.
    QSize previewRoom;
    // What the task in work took from the budget.
    qint64 taken = 0;
    // Written by the task in work; read on the GUI thread once `finished` says that task is done.
    OpenedPhoto opened;
    qint64 bytes = 0;
    std::atomic<bool> finished{false};
};

PhotoReadAhead::PhotoReadAhead(QList<File> files, qreal pixelRatio, std::function<QSize()> previewRoom)
    : m_files(std::move(files)), m_pixelRatio(pixelRatio), m_previewRoom(std::move(previewRoom))
{
    PhotoWorkers::shared().prepare();
    m_depth = std::clamp(PhotoWorkers::workerCount(), 1, kMostReadAhead);
    startMore();
}

PhotoReadAhead::~PhotoReadAhead()
{
    m_tasks.wait();
    for (const std::shared_ptr<Reading>& reading : m_readings)
        if (reading)
            PhotoWorkers::shared().giveBack(reading->taken);
}

bool PhotoReadAhead::nextIsRead()
{
    startMore();
    return m_next < int(m_readings.size()) && m_readings[size_t(m_next)]->stage == Reading::Stage::Read;
}

LoadedPhoto PhotoReadAhead::takeNext()
{
    std::shared_ptr<Reading> reading = std::exchange(m_readings[size_t(m_next)], nullptr);
    ++m_next;
    startMore();
    return std::move(reading->opened.photo);
}

void PhotoReadAhead::giveBackFinished()
{
    for (size_t i = size_t(m_next); i < m_readings.size(); ++i) {
        Reading& reading = *m_readings[i];
        if (!reading.finished.load(std::memory_order_acquire))
            continue;
        if (reading.stage == Reading::Stage::Header) {
            --m_headersInWork;
            reading.stage = reading.withThumbnail && reading.opened.source ? Reading::Stage::Waiting
                                                                           : Reading::Stage::Read;
        } else if (reading.stage == Reading::Stage::Thumbnail) {
            --m_thumbnailsInWork;
            reading.stage = Reading::Stage::Read;
        } else {
            continue;
        }
        PhotoWorkers::shared().giveBack(std::exchange(reading.taken, 0));
    }
}

void PhotoReadAhead::startMore()
{
    giveBackFinished();
    const qreal ratio = m_pixelRatio;
    while (int(m_readings.size()) < std::min(int(m_files.size()), m_next + m_depth)) {
        const File& file = m_files.at(qsizetype(m_readings.size()));
        // A header read holds the file's metadata while its decoders take it apart; it waits
        // for room in the budget as a thumbnail does.
        const qint64 headerBytes = headerWorkingBytes(file.path);
        if (!PhotoWorkers::shared().take(headerBytes, m_headersInWork == 0 && m_thumbnailsInWork == 0))
            break;
        ++m_headersInWork;
        auto reading = std::make_shared<Reading>();
        reading->withThumbnail = file.withThumbnail;
        reading->previewRoom = m_previewRoom ? m_previewRoom() : QSize();
        reading->taken = headerBytes;
        m_readings.push_back(reading);
        m_tasks.start([reading, path = file.path, ratio] {
            try {
                reading->opened = openPhoto(path);
                if (reading->withThumbnail)
                    reading->bytes = thumbnailWorkingBytes(reading->opened, ratio, reading->previewRoom);
            } catch (...) {
                reading->opened = {};
            }
            reading->finished.store(true, std::memory_order_release);
        });
    }
    // A file whose thumbnail does not fit keeps the ones after it waiting; it starts at the
    // latest when none of the list's thumbnails is in work.
    for (size_t i = size_t(m_next); i < m_readings.size(); ++i) {
        const std::shared_ptr<Reading>& reading = m_readings[i];
        if (reading->stage != Reading::Stage::Waiting)
            continue;
        if (!PhotoWorkers::shared().take(reading->bytes, m_thumbnailsInWork == 0))
            break;
        reading->stage = Reading::Stage::Thumbnail;
        reading->taken = reading->bytes;
        reading->finished.store(false, std::memory_order_relaxed);
        ++m_thumbnailsInWork;
        m_tasks.start([reading, ratio] {
            try {
                addThumbnail(reading->opened, ratio, reading->previewRoom);
            } catch (...) {
                reading->opened = {};
            }
            reading->finished.store(true, std::memory_order_release);
        });
    }
}

}  // namespace korv
