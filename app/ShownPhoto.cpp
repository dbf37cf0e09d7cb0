/*
 * Shows a photo fitted to a room from a picture kept by this object or by the photo list, else
 * from a read on a PreviewWorker. Each read result becomes the new kept picture with the stamp
 * taken before the read.
 */
#include "app/ShownPhoto.h"

#include "app/PhotoEntryLoader.h"

namespace korv {

ShownPhoto::ShownPhoto(Reader read)
    : m_read(read ? std::move(read) : Reader(readUprightPicture))
{
}

void ShownPhoto::show(const QString& path, const QSize& room, Shown shown)
{
    // The file's state is a stat, no read: an edit in place or a new file at the path is read anew.
    const FileStamp file = FileStamp::of(path);
    // When this object has nothing matching, the photo list's picture is adopted as the kept one.
    if (!keeps(path, room, file)) {
        const QImage listed = PreviewPictures::shared().pictureFor(path, room);
        if (!listed.isNull())
            m_kept = Kept{path, room, file, listed};
    }
    if (keeps(path, room, file)) {
        // Cancels any read in flight so its older result cannot overwrite what is handed over now.
        m_reading.cancel();
        shown(m_kept->picture);
        return;
    }
    m_reading.request([read = m_read, path, room] { return read(path, room); },
                      [this, path, room, file, shown = std::move(shown)](const platform::Image& read) {
                          const QImage picture = read.toQImage();
                          m_kept = Kept{path, room, file, picture};
                          shown(picture);
                      });
}

bool ShownPhoto::keeps(const QString& path, const QSize& room, const FileStamp& file) const
{
    // An unknown stamp never matches, so a file that cannot be stat'ed is always read again.
    return file.known() && m_kept && m_kept->path == path && m_kept->room == room && m_kept->file == file;
}

void ShownPhoto::forget() { m_reading.cancel(); }

}  // namespace korv
