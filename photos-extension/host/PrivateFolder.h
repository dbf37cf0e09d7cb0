#pragma once

#include <QString>

namespace korv::host {

// A folder of the edit host's own under the container home ("photo-edit-XXXXXX", mode 0700),
// where extensions render their outputs. Removed with everything in it when the object goes.
// Not the program's scratch folder: the main program empties that at start and close, which
// could take a rendering from under a running edit.
class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Empty when the folder could not be made (errorString() says why).
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

}  // namespace korv::host
