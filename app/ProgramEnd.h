#pragma once

namespace korv {

// Ends the program at once, without what ends it in the ordinary way (destructors, the wait for
// the worker threads): for a run whose photo work may never return from a library call. The
// settings are written out first; files are only ever placed whole, so what a worker was writing
// leaves at most a temporary file, which the next run's clean-up removes.
[[noreturn]] void endProgramNow();

}  // namespace korv
