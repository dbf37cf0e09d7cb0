#pragma once

// Whether a folder's file system keeps user.* extended attributes, such as a photo's colour
// label: a tmpfs before Linux 6.6, a ramfs and FAT refuse them.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace korv::test {

// Why the folder's file system keeps no user attributes, found by setting one on a fresh file
// there; empty when it keeps them.
QString whyNoUserAttributes(const QString& folder);

// A fresh folder, gone with it, for a test that needs user attributes: in the temporary folder
// where its file system keeps them, else on the second file system KORV_SECOND_FILE_SYSTEM names
// (.ci/run gives one that does). Where neither keeps them, path() is empty and why() says so in
// one line.
class UserAttributesFolder {
public:
    UserAttributesFolder();

    QString path() const { return m_folder ? m_folder->path() : QString(); }
    QString filePath(const QString& name) const { return m_folder ? m_folder->filePath(name) : QString(); }
    const QString& why() const { return m_why; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_why;
};

}  // namespace korv::test
