#pragma once

#include <QString>

#include <functional>

namespace korv::host {

// A folder of the edit host's own under the container home ("photo-edit-XXXXXX", mode 0700),
// where extensions render their outputs. Removed with everything in it when the object goes.
// Not in the program's scratch folder, which the main program cleans at start and close.
class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Empty when the folder could not be made (errorString() says why).
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Removes the folders that editors no longer running left (one killed while Done rendered,
    // say): those whose lock nobody holds and that were last changed before this process
    // started, so that an editor starting alongside keeps the folder it has just made. Only
    // folders of this name and of this user go; answers how many. What goes is what was
    // checked: each folder is checked and emptied through the handle held on it, never by its
    // path, so one swapped for a link meanwhile is not followed. checked, when given, is called
    // with each leftover's path between its check and its removal.
    static int removeLeftovers(const std::function<void(const QString& leftover)>& checked = {});

private:
    QString m_path;
    QString m_error;
    // The folder held open and locked while it is in use; the lock ends with the process,
    // however that ends.
    int m_lock = -1;
};

}  // namespace korv::host
