#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <mutex>
#include <vector>

namespace korv {

// One state of a file: replaced, rewritten or touched, it has another.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bytes = -1;
    qint64 modifiedNanoseconds = 0;

    // The file's state now; bytes -1 when it cannot be read.
    static FileStamp of(const QString& path);
    bool known() const { return bytes >= 0; }
    bool operator==(const FileStamp&) const = default;
};

// Pictures for the preview pane that the photo list made with a photo's thumbnail from one decode
// (see decodesBothAlike()), so that selecting a large photo the list has just read shows
// it without a second pass over all its pixels. A fill starts it afresh and keeps the pictures of
// its first photos, as many as kMostBytes holds. Safe to use from several threads.
class PreviewPictures {
public:
    static constexpr qint64 kMostBytes = 64 * 1024 * 1024;

    static PreviewPictures& shared();

    void clear();
    // Keeps picture, made of the file at path in the state file, whose upright size is upright;
    // nothing when the state is unknown or the picture would go over kMostBytes.
    void keep(const QString& path, const FileStamp& file, const QSize& upright, const QImage& picture);
    // The picture kept of the file at path as it is now, when it is the one fittedPicture() makes
    // for room; null otherwise.
    QImage pictureFor(const QString& path, const QSize& room) const;

private:
    struct Kept {
        QString path;
        FileStamp file;
        QSize upright;
        QImage picture;
    };
    mutable std::mutex m_lock;
    std::vector<Kept> m_kept;
    qint64 m_bytes = 0;
};

}  // namespace korv
