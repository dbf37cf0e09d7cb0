#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace korv::test {

// As `cp photo a.jpg` again and again in a second process while it lives: each copy cuts the
// file to nothing and writes it anew in pieces of piece bytes, so that a reader meets the file at
// any length (cp writes 128 KB at a time: the file is whole most of the time). The file is whole
// again once it ends.
class FileRewriter {
public:
    explicit FileRewriter(const QString& path, qsizetype piece = 4096);
    ~FileRewriter();
    FileRewriter(const FileRewriter&) = delete;
    FileRewriter& operator=(const FileRewriter&) = delete;

private:
    void copy();

    const QByteArray m_name;
    const QByteArray m_bytes;
    const qsizetype m_piece;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

}  // namespace korv::test
