#pragma once

#include <QString>

#include <map>

namespace korv::platform {

// A file's bytes copied into memory at their own offsets, only the ranges asked for: the rest of
// the memory stays zero (pages never written take no room). Each byte is read from the file once,
// however often its range is asked for.
class SparseFileCopy {
public:
    // `memory` holds `size` bytes, the size of the open file `fd`.
    SparseFileCopy(int fd, qint64 size, char* memory);

    qint64 size() const { return m_size; }
    const char* data() const { return m_memory; }
    char* data() { return m_memory; }
    // True when [at, at + count) lies inside the file.
    bool fits(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= m_size - count; }
    // Copies [at, at + count), which must fit; false with `why` set when the file cannot be read.
    bool copy(qint64 at, qint64 count, QString* why);
    // The bytes copied so far, each counted once.
    qint64 copied() const { return m_copied; }

private:
    int m_fd;
    qint64 m_size;
    char* m_memory;
    // The ranges copied, from their start to their end, none touching another.
    std::map<qint64, qint64> m_ranges;
    qint64 m_copied = 0;
};

}  // namespace korv::platform
