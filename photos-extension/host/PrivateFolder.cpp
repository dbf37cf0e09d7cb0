#include "photos-extension/host/PrivateFolder.h"

#include "platform/paths/AppFolders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace korv::host {

PrivateFolder::PrivateFolder()
{
    if (!platform::AppFolders::createContainerHome()) {
        m_error = QStringLiteral("the folder %1 cannot be made").arg(platform::AppFolders::containerHome());
        return;
    }
    // mkdtemp makes the folder with mode 0700 under a name nobody else holds.
    QByteArray pattern = QFile::encodeName(platform::AppFolders::containerHome() + QStringLiteral("/photo-edit-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_path = QFile::decodeName(pattern);
}

PrivateFolder::~PrivateFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

}  // namespace korv::host
