/*
 * Keeps, under one lock, preview pictures bounded by total bytes. Each is tied to a file's stat
 * stamp and to its upright size, so it is used only while the file is unchanged and the room gives
 * the same fitted size.
 */
#include "app/PreviewPictures.h"

#include "platform/imageio/Thumbnailer.h"

#include <QFile>

#include <sys/stat.h>

namespace korv {

FileStamp FileStamp::of(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Seconds and nanoseconds join into one count: 10 s and 5 ns give 10000000005.
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

PreviewPictures& PreviewPictures::shared()
{
    static PreviewPictures pictures;
    return pictures;
}

void PreviewPictures::clear()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_kept.clear();
    m_bytes = 0;
}

void PreviewPictures::keep(const QString& path, const FileStamp& file, const QSize& upright, const QImage& picture)
{
    const qint64 bytes = picture.sizeInBytes();
    if (!file.known() || picture.isNull())
        return;
    const std::lock_guard<std::mutex> lock(m_lock);
    // A picture of the same path is dropped first, so its bytes are free for the new one. If the
    // new one does not fit, the path keeps nothing.
    std::erase_if(m_kept, [&](const Kept& kept) {
        if (kept.path != path)
            return false;
        m_bytes -= kept.picture.sizeInBytes();
        return true;
    });
    if (m_bytes + bytes > kMostBytes)
        return;
    m_kept.push_back({path, file, upright, picture});
    m_bytes += bytes;
}

QImage PreviewPictures::pictureFor(const QString& path, const QSize& room) const
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // Skips the stat when nothing is kept; the stat itself runs outside the lock.
        if (m_kept.empty())
            return {};
    }
    const FileStamp now = FileStamp::of(path);
    const std::lock_guard<std::mutex> lock(m_lock);
    for (const Kept& kept : m_kept)
        if (kept.path == path && kept.file == now && platform::fittedSize(kept.upright, room) == kept.picture.size())
            return kept.picture;
    return {};
}

}  // namespace korv
