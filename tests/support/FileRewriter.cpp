/*
 * A background thread repeatedly truncates the file and rewrites the bytes it held at
 * construction, in pieces of m_piece bytes, until the object is destroyed.
 */
#include "support/FileRewriter.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace korv::test {
namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

FileRewriter::FileRewriter(const QString& path, qsizetype piece)
    : m_name(QFile::encodeName(path))
    , m_bytes(bytesOf(path))
    , m_piece(piece)
    , m_thread([this] { copy(); })
{ }

FileRewriter::~FileRewriter()
{
    // The loop ends after the pass in progress, so join waits for a whole final copy.
    m_done = true;
    m_thread.join();
}

void FileRewriter::copy()
{
    while (!m_done) {
        const int fd = ::open(m_name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (qsizetype at = 0; at < m_bytes.size(); at += m_piece)
            if (::write(fd, m_bytes.constData() + at, size_t(std::min(m_piece, m_bytes.size() - at))) < 0)
                break;
        ::close(fd);
    }
}

}  // namespace korv::test
