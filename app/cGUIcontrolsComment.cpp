// The comment run: the metadata panel's comment and IPTC fields written into the marked photos.
#include "app/BatchPool.h"
#include "app/PhotoListModel.h"
#include "app/cGUIcontrols.h"
#include "platform/imageio/MetadataWriter.h"
#include "platform/log/LeftOutLines.h"
#include "platform/paths/FolderFlushes.h"
#include "platform/ui/Controls.h"
#include "services/mMeta.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>

#include <vector>

using namespace korv::platform;

namespace {

// One per photo, filled by the worker for its index and read afterwards by the finished callback
// for the same index.
struct CommentResult {
    // True only when writeComment returned exactly "OK".
    bool written = false;
    // Filled by writeComment; used only when written is false.
    mMeta::CommentFailure failure;
    // What the write named as left out of the photo's metadata (LeftOutLines).
    QStringList leftOut;
};

}  // namespace

void cGUIcontrols::runComment(const CommentSink& done, const std::function<void(int)>& planned,
                              const std::function<bool()>& stopRequested)
{
    // Without the metadata panel the run has no photos, so only planned(0) and the progress start
    // and stop happen.
    const QStringList photos = mymMeta ? markedPhotoList() : QStringList();
    // planned hears the count, even 0, before the progress bar starts.
    planned(int(photos.size()));
    hInitialisePB();
    if (!photos.isEmpty()) {
        // The panel is read once, as it stands when the run starts.
        const mMeta::CommentWrite write =
            mymMeta->panelCommentWrite(stringValue(mymMeta->tfExifUserComment), state(mymMeta->cbClearBeforeAdd));
        // Sized before the pool runs, so each worker writes its own slot and the vector never
        // reallocates under them.
        std::vector<CommentResult> results(size_t(photos.size()));
        // Each photo is flushed before its rename; its folder once, when the run is over.
        FolderFlushes folders;
        korv::BatchPool::Plan plan;
        plan.count = int(photos.size());
        // Gives the pool MetadataWriter's working-bytes figure for each photo by index.
        plan.workingBytes = [&photos](int index) { return MetadataWriter::workingBytes(photos[index]); };
        plan.work = [&](int index, int) {
            CommentResult& result = results[size_t(index)];
            // Created just before this photo's write and read just after it, so lines() covers
            // this write only.
            const LeftOutLines leftOut;
            result.written = mMeta::writeComment(photos[index], write, &result.failure, &folders) == QLatin1String("OK");
            result.leftOut = leftOut.lines();
        };
        // Reports progress as one-based, so index 0 of 5 shows as 1 of 5. A success passes no
        // failure plus the left-out lines; a failure passes the photo, reason and detail and an
        // empty list.
        plan.finished = [&](int index) {
            showProgressStatus(index + 1, int(photos.size()), photos[index]);
            advanceCollectedPB(index + 1, int(photos.size()));
            const CommentResult& result = results[size_t(index)];
            if (result.written)
                done(photos[index], std::nullopt, result.leftOut);
            else
                done(photos[index],
                     korv::services::BatchRun::Failure{photos[index], result.failure.reason, result.failure.detail}, {});
        };
        // The caller's stop check is handed straight to the pool.
        plan.stopRequested = stopRequested;
        korv::BatchPool::run(plan);
        folders.flush();
    }
    // Runs whether or not there were photos, so every hInitialisePB is matched.
    hStopPB();
}

QString cGUIcontrols::commentWrittenLine(int count)
{
    // Singular only for exactly 1; 0 or 3 give "0 photos" or "3 photos".
    return count == 1 ? QStringLiteral("Comment and IPTC written into 1 photo in place")
                      : QStringLiteral("Comment and IPTC written into %1 photos in place").arg(count);
}

void cGUIcontrols::showMetadataApplied(const QString& path, const QString& failure)
{
    // An empty failure means success.
    if (failure.isEmpty()) {
        showRunSummary(QStringLiteral("Comment and IPTC written into %1 in place").arg(QFileInfo(path).fileName()));
        return;
    }
    // The summary is cleared so an earlier success line does not stay next to the alert.
    showRunSummary(QString());
    // An empty path is taken to mean that no photo was selected; otherwise the alert names the
    // path and the failure.
    hAlertWindow(QStringLiteral("The photo was not changed."),
                 path.isEmpty() ? QStringLiteral("No photo is selected in the list.")
                                : QStringLiteral("%1: %2.").arg(path, failure));
}
