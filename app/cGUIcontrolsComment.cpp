// The comment run: the metadata panel's comment and IPTC fields written into the marked photos.
#include "app/PhotoListModel.h"
#include "app/cGUIcontrols.h"
#include "platform/ui/Controls.h"
#include "services/mMeta.h"

#include <QCheckBox>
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
