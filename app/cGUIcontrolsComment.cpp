// The comment run: the metadata panel's comment and IPTC fields written into the marked photos.
#include "app/PhotoListModel.h"
#include "app/cGUIcontrols.h"
#include "platform/ui/Controls.h"
#include "services/mMeta.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>

using namespace korv::platform;

void cGUIcontrols::runComment(const PhotoSink& done, const std::function<void(int)>& planned)
{
    const QStringList photos = mymMeta ? markedPhotoList() : QStringList();
    planned(int(photos.size()));
    hInitialisePB();
    if (!photos.isEmpty()) {
        const double step = double(1000 / photos.size());
        // The comment and the check box are read once, as the panel stands when the run starts.
        const QString comment = stringValue(mymMeta->tfExifUserComment);
        const int clearBeforeAdd = state(mymMeta->cbClearBeforeAdd);
        for (int number = 0; number < int(photos.size()); ++number) {
            const QString& path = photos[number];
            showProgressStatus(number + 1, int(photos.size()), path);
            hProgressPB(step);
            const bool written = mymMeta->hSetExifData(path, comment, clearBeforeAdd) == QLatin1String("OK");
            done(path, written, written ? QString() : mymMeta->lastFailure());
        }
    }
    hStopPB();
}

QString cGUIcontrols::commentWrittenLine(int count)
{
    return count == 1 ? QStringLiteral("Comment and IPTC written into 1 photo in place")
                      : QStringLiteral("Comment and IPTC written into %1 photos in place").arg(count);
}

void cGUIcontrols::showMetadataApplied(const QString& path, const QString& failure)
{
    if (failure.isEmpty()) {
        showRunSummary(QStringLiteral("Comment and IPTC written into %1 in place").arg(QFileInfo(path).fileName()));
        return;
    }
    showRunSummary(QString());
    hAlertWindow(QStringLiteral("The photo was not changed."),
                 path.isEmpty() ? QStringLiteral("No photo is selected in the list.")
                                : QStringLiteral("%1: %2.").arg(path, failure));
}
