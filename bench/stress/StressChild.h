#pragma once

#include <QStringList>

namespace korv::bench {

// One stress run inside the child process, with the main window offscreen:
//   --resize FOLDER OUTPUT   adds every file of FOLDER to the photo list and, as soon as the
//                            list holds them, resizes them to 160 pixels wide into OUTPUT;
//   --list FOLDER            adds every file of FOLDER and waits until the list holds them.
// A crash prints the signal and a backtrace on standard error before the process dies of it.
// Answers the exit status, or -1 when the arguments name no run.
int runStressChild(const QStringList& arguments);

}  // namespace korv::bench
