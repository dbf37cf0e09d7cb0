#pragma once

#include <QtGlobal>

#include <sys/stat.h>

namespace korv::platform {

// Which file lies at a name and whether it changed: its device and inode, its size, and the time
// of its last change of any kind (contents, attributes, links). A file written to, replaced,
// renamed over or given another name since has another identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 changed = 0;  // st_ctim in nanoseconds

    bool operator==(const FileIdentity&) const = default;

    static FileIdentity of(const struct stat& st)
    {
        return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    }
};

}  // namespace korv::platform
