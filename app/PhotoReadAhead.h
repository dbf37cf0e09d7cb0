#pragma once

#include "app/PhotoEntryLoader.h"
#include "app/PhotoWorkers.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korv {

// Reads the files of a list fill a few ahead of the one being listed, on the photo workers that
// batch runs use: each file's header first, then its thumbnail, each once the memory it takes
// fits the budget beside the photos already in work. Thumbnails start in list order, and the files
// are taken in list order. Used on the GUI thread, which turns its event loop between looks.
class PhotoReadAhead {
public:
    struct File {
        QString path;
        bool withThumbnail = true;
    };

    // previewRoom answers the preview pane's room (device pixels) as each file starts: a large
    // photo that decodes for both alike makes its preview with its thumbnail (addThumbnail()).
    PhotoReadAhead(QList<File> files, qreal pixelRatio, std::function<QSize()> previewRoom = {});
    // Waits for the files still being read; the budget they took is given back.
    ~PhotoReadAhead();
    PhotoReadAhead(const PhotoReadAhead&) = delete;
    PhotoReadAhead& operator=(const PhotoReadAhead&) = delete;

    // Starts what may start now; true when the next file to take has been read.
    bool nextIsRead();
    // The next file in list order, once nextIsRead().
    LoadedPhoto takeNext();

private:
    struct Reading;
    void startMore();
    // What the finished thumbnails took goes back to the budget.
    void giveBackFinished();

    QList<File> m_files;
    qreal m_pixelRatio;
    std::function<QSize()> m_previewRoom;
    int m_depth;
    // One per file started, by its index.
    std::vector<std::shared_ptr<Reading>> m_readings;
    int m_next = 0;
    int m_thumbnailsInWork = 0;
    int m_headersInWork = 0;
    // Last, so that it is destroyed first: it waits for the tasks, which hold the readings.
    PhotoWorkers::Tasks m_tasks;
};

}  // namespace korv
