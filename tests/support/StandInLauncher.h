#pragma once

// An xdg-open of the test's own, first on PATH while the object lives: it notes what it was
// asked to open, and ends with the status it was given, saying why on its standard error when
// that is not 0 ("xdg-open: no method available for opening '…'"), or running a shell command
// of the test's with its standard output on its standard error first.

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

namespace korv::test {

class StandInLauncher {
public:
    explicit StandInLauncher(int exitStatus, const QByteArray& errorCommand = {});
    ~StandInLauncher();
    StandInLauncher(const StandInLauncher&) = delete;
    StandInLauncher& operator=(const StandInLauncher&) = delete;

    // What it was asked to open, one entry a run, in order.
    QStringList opened() const;
    // Ends a stand-in still running (one whose command never ends) by its process id.
    void stop() const;
    // Waits until every launcher the program started has ended and its end been handled.
    static bool waitForLaunchers();

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

}  // namespace korv::test
