#pragma once

#include <QString>
#include <QStringList>

namespace korv::platform {

// The results of the last few batch runs in a small text file a person can open:
//
//   $XDG_STATE_HOME/Korvalume/korvalume.log   ($XDG_STATE_HOME unset, empty or relative:
//                                              ~/.local/state)
//
// Each run starts with a line "== <local date and time>  <heading>", followed by its lines.
// The path is read from the environment on every call, so a test that points XDG_STATE_HOME
// elsewhere is followed at once.
class RunLog {
public:
    // Runs kept in the file; older ones are dropped when a new one is added.
    static constexpr int kKeptRuns = 5;

    static QString path();

    // Adds one run at the end and drops the oldest beyond kKeptRuns. Line breaks inside a line
    // (a file name may hold one) are written as "\n", so every line stays one line. The file is
    // replaced in one step (a temporary file in its folder, renamed over it): a link at its name
    // is replaced, never followed. False when the file cannot be written; the old one is then
    // left as it was.
    static bool appendRun(const QString& heading, const QStringList& lines);

    // The runs kept in the file, oldest first, each with its heading line first; empty when
    // there is no file (or a link stands at its name).
    static QList<QStringList> runs();
};

}  // namespace korv::platform
