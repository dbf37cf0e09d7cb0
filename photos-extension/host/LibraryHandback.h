#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korv::platform {
class PhotoLibrary;
}

namespace korv::host {

// Hands an edit of a photo of the photo library back to the library: a new photo of the edit,
// in every regular album that holds the original. Nothing is written into the library's folders
// but by the library itself, and the original stays as it is.
class LibraryHandback {
public:
    // The library photo whose file the path is, links followed (an album's link, say), or
    // nothing. The library is opened from the settings only when its folder exists.
    static std::optional<LibraryHandback> find(const QString& photoPath);

    // Imports the file (named as the new photo shall be, kept until the change completes) and
    // adds the new photo to the original's regular albums. The completion runs on the library's
    // thread: true, or false with the library's reason.
    void import(const QString& editFile, std::function<void(bool ok, const QString& error)> completion) const;

private:
    std::shared_ptr<platform::PhotoLibrary> m_library;
    QString m_original;
};

}  // namespace korv::host
