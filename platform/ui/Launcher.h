#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace korv::platform {

// Hands a URL to the desktop's launcher: xdg-open, or "gio open" where there is no xdg-open.
// The launcher can start and still fail ("no method available"): its end is awaited without
// holding up the window, and a failure is told with the launcher's reason, the last line it
// wrote to its standard error (its invisible and control characters written out as their codes,
// "\x1B" or "U+202E", cut between whole characters at 200) or else its exit status. Its
// standard error is read while it runs and only its last few KB kept, however much it (or a
// program it starts on the same pipe) writes; the pipe is closed when the launcher ends.
class Launcher {
public:
    // False, and the reason logged, when no launcher is installed; failed is then not called.
    static bool open(const QUrl& url, std::function<void(const QString& reason)> failed);
};

}  // namespace korv::platform
