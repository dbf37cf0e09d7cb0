#pragma once

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

namespace korv::test {

// Caps the address space of this process at what it holds now and `more` bytes, so that an
// allocation past that fails as it would on a machine with less memory.
inline void capAddressSpace(qint64 more)
{
    rlimit used{};
    getrlimit(RLIMIT_AS, &used);
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    qint64 kilobytes = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            kilobytes = line.mid(7).trimmed().split(' ').first().toLongLong();
    const rlimit cap{rlim_t(kilobytes * 1024 + more), used.rlim_max};
    setrlimit(RLIMIT_AS, &cap);
}

}  // namespace korv::test
