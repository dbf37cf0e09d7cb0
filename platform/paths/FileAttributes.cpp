#include "platform/paths/FileAttributes.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>

namespace korv::platform {
namespace {

// The names of the file's extended attributes; nothing with errno set when they cannot be
// listed. A file system that keeps none lists none.
bool attributeNames(int fd, QList<QByteArray>* names)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray list(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0 : ::flistxattr(fd, list.data(), size_t(list.size()));
        // The list grew between the two calls: ask again.
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        list.truncate(got);
        for (const QByteArray& name : list.split('\0'))
            if (!name.isEmpty())
                names->append(name);
        return true;
    }
}

// Copies one attribute; errno set on failure. An attribute removed meanwhile is not copied.
bool copyAttribute(int from, int to, const QByteArray& name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENODATA;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0 : ::fgetxattr(from, name.constData(), value.data(), size_t(value.size()));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return errno == ENODATA;
        return ::fsetxattr(to, name.constData(), value.constData(), size_t(got), 0) == 0;
    }
}

bool isUserAttribute(const QByteArray& name) { return name.startsWith("user."); }

// What a person set on the file: their own attributes and its access control lists.
bool mustBeCarried(const QByteArray& name)
{
    return isUserAttribute(name) || name == "system.posix_acl_access" || name == "system.posix_acl_default";
}

QString systemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

bool FileAttributes::copyUserAttributes(int from, int to)
{
    QList<QByteArray> names;
    if (!attributeNames(from, &names))
        return false;
    for (const QByteArray& name : names) {
        if (!isUserAttribute(name))
            continue;
        if (!copyAttribute(from, to, name)) {
            // The copy lands where labels cannot be kept: it is the copy the person asked for.
            if (errno == ENOTSUP)
                return true;
            return false;
        }
    }
    return true;
}

bool FileAttributes::carryIdentity(int from, const struct stat& st, int to, QString* error)
{
    // Only an administrator gives a file away; a member of the group may still set the group.
    if (::fchown(to, st.st_uid, st.st_gid) != 0 && errno == EPERM)
        ::fchown(to, uid_t(-1), st.st_gid);
    QList<QByteArray> names;
    if (!attributeNames(from, &names)) {
        if (error)
            *error = QStringLiteral("its extended attributes cannot be read (%1)").arg(systemText(errno));
        return false;
    }
    // Before the mode: a mode without write permission would keep the owner from setting them.
    for (const QByteArray& name : names) {
        if (copyAttribute(from, to, name) || !mustBeCarried(name))
            continue;
        if (error)
            *error = QStringLiteral("its extended attribute %1 cannot be kept (%2)")
                         .arg(QString::fromUtf8(name), systemText(errno));
        return false;
    }
    // After the owner, whose change clears set-id bits (not carried anyway). An access control
    // list and the mode agree: the group bits are its mask.
    if (::fchmod(to, st.st_mode & 0777) != 0) {
        if (error)
            *error = systemText(errno);
        return false;
    }
    return true;
}

}  // namespace korv::platform
