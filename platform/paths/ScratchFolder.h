#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace korv::platform {

// The scratch folder (AppFolders::scratchFolder) is shared by every running copy of the program
// under one home, on this machine or another. A program stages its work in folders of their own
// inside one folder of its own there ("work-XXXXXX"), which it holds (flock on the folder's handle)
// from before anyone may take it for a leftover for as long as any of its staging folders is in
// use, however many there are; the clean-up at start and close takes only what nobody holds. The
// lock goes with the program when it ends or is killed.

// A new folder "<prefix>XXXXXX" (mode 0700) in the program's own folder in the scratch folder,
// made with both when missing; in use, and so held, while the object lives.
class StagingFolder {
public:
    explicit StagingFolder(const QString& prefix);
    // Removes the folder unless it was left (remove).
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool isValid() const { return m_inUse; }
    // Empty when the folder could not be made (errorString() says why, in the system's words).
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // Removes the folder with everything in it, through handles, while it is still held; then it
    // is no longer in use.
    void remove();
    // No longer in use: the folder stays, with what it holds, for the scratch folder's next
    // clean-up once the program holds nothing else there.
    void leave();

private:
    bool m_inUse = false;
    QByteArray m_name;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QString m_path;
    QString m_error;
};

// Removes from the scratch folder every visible item that no process holds (tried without
// waiting, on a handle of the clean-up's own, kept while it removes): a folder with everything in
// it, a file, a link (never followed). Hidden items stay. What goes is the item looked at, through
// its handle, and its name only while it still leads to it. Nothing is done when the scratch
// folder is a link or missing. Answers how many items went.
int removeUnheldScratchItems();

}  // namespace korv::platform
