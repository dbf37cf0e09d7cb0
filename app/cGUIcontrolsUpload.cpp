// The upload run: copies of the marked photos, with the upload panel's texts, into an album of
// the photo library.
#include "app/BatchPool.h"
#include "app/cGUIcontrols.h"
#include "platform/imageio/MetadataWriter.h"
#include "platform/paths/FolderFlushes.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RunLoop.h"
#include "services/cPhotosLink.h"

#include <QCheckBox>
#include <QLineEdit>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using korv::platform::RunLoop;
using korv::services::BatchRun;

namespace {

// The answers of a run's uploads, which come from the library's thread.
class UploadAnswers {
public:
    explicit UploadAnswers(int count)
        : m_results(count, cPhotosLink::UploadResult::NotImported)
    {
    }

    void set(int index, cPhotosLink::UploadResult result)
    {
        {
            const std::lock_guard lock(m_lock);
            m_results[index] = result;
            ++m_answered;
        }
        m_changed.notify_all();
    }
    // True once every upload has answered; otherwise after the time given.
    bool waitForAll(std::chrono::milliseconds slice)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, slice, [this] { return m_answered == int(m_results.size()); });
    }
    cPhotosLink::UploadResult at(int index) const
    {
        const std::lock_guard lock(m_lock);
        return m_results[index];
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<cPhotosLink::UploadResult> m_results;
    int m_answered = 0;
};

// `found`: the photo's file as its copy found it before reading it.
std::optional<BatchRun::Reason> failureOf(const QString& path, const std::optional<korv::platform::FileIdentity>& found,
                                          cPhotosLink::UploadResult result)
{
    switch (result) {
    case cPhotosLink::UploadResult::Imported:
        break;
    case cPhotosLink::UploadResult::NotCopied: {
        const BatchRun::Reason reason = BatchRun::diagnose(path, {}, found);
        return reason == BatchRun::Reason::NotWritten ? BatchRun::Reason::NoCopyToUpload : reason;
    }
    case cPhotosLink::UploadResult::NotImported:
        return BatchRun::Reason::NotImported;
    case cPhotosLink::UploadResult::NotMarkedFavourite:
        return BatchRun::Reason::NotMarkedFavourite;
    }
    return std::nullopt;
}

}  // namespace

QString cGUIcontrols::runUpload(const UploadSink& done, const std::function<void(int)>& planned)
{
    const QStringList photos = cPhotosLinkOutlet ? markedPhotoList() : QStringList();
    planned(int(photos.size()));
    const auto answers = std::make_shared<UploadAnswers>(int(photos.size()));
    std::vector<std::optional<korv::platform::FileIdentity>> found;
    hInitialisePB();
    if (!photos.isEmpty()) {
        cPhotosLink& link = *cPhotosLinkOutlet;
        // The texts go into the copies on the workers, as the panel stands when the run starts.
        const QString keywords = korv::platform::stringValue(link.tfAddKeyword);
        const QString title = korv::platform::stringValue(link.tfAddTitle);
        const QString description = korv::platform::stringValue(link.tfAddDescription);
        std::vector<std::optional<cPhotosLink::UploadCopy>> copies(size_t(photos.size()));
        found.resize(size_t(photos.size()));
        korv::platform::FolderFlushes folders;
        korv::BatchPool::Plan plan;
        plan.count = int(photos.size());
        plan.workingBytes = [&photos](int index) { return korv::platform::MetadataWriter::workingBytes(photos[index]); };
        plan.work = [&](int index, int) {
            found[size_t(index)] = BatchRun::photoIdentity(photos[index]);
            copies[size_t(index)] = cPhotosLink::copyForUpload(photos[index], keywords, title, description, &folders);
        };
        plan.finished = [&](int index) {
            showProgressStatus(index + 1, int(photos.size()), photos[index]);
            advanceCollectedPB(index + 1, int(photos.size()));
            // The album row and the favourite box are read again for every photo.
            link.importCopy(copies[size_t(index)], link.selectedAlbumTitle(),
                            QString::asprintf("%ld", long(korv::platform::state(link.cbAddToFavorite))),
                            [answers, index](cPhotosLink::UploadResult result) { answers->set(index, result); });
        };
        korv::BatchPool::run(plan);
        folders.flush();
        // The library imports on its own thread; the window stays live meanwhile.
        while (!answers->waitForAll(std::chrono::milliseconds(20)))
            RunLoop::spin(0);
    }
    hStopPB();
    for (int number = 0; number < int(photos.size()); ++number)
        done(photos[number], failureOf(photos[number], found[size_t(number)], answers->at(number)));
    return cPhotosLinkOutlet ? cPhotosLinkOutlet->library()->rootFolder() : QString();
}
