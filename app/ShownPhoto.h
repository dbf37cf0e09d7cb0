#pragma once

#include "app/PreviewPictures.h"
#include "app/PreviewWorker.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace korv {

// The picture of the photo the preview pane shows: the photo upright, fitted to the pane, read on
// a thread of its own once and kept while the same file, unchanged, is shown at that size. Typing,
// changing options and redrawing the preview thus never wait for a decode on the window's thread;
// selecting another photo shows it once it is read, the picture shown until then staying.
class ShownPhoto {
public:
    using Reader = std::function<platform::Image(const QString& path, const QSize& room)>;
    using Shown = std::function<void(const QImage& picture)>;

    // read makes the picture off this thread (readUprightPicture() unless told).
    explicit ShownPhoto(Reader read = {});

    // Hands shown the picture of path fitted to room on this thread: at once when it is kept here
    // or by the photo list (PreviewPictures), otherwise once read, unless show() or forget() came
    // meanwhile. A file that gives no picture hands a null one.
    void show(const QString& path, const QSize& room, Shown shown);
    // No picture read so far is handed over; the kept one stays for the next show().
    void forget();
    // Whether a picture asked for is still being read.
    bool pending() const { return m_reading.pending(); }

private:
    struct Kept {
        QString path;
        QSize room;
        FileStamp file;
        QImage picture;
    };
    // Whether the picture kept is of the file at path in the state file, fitted to room.
    bool keeps(const QString& path, const QSize& room, const FileStamp& file) const;

    Reader m_read;
    std::optional<Kept> m_kept;
    PreviewWorker m_reading;
};

}  // namespace korv
