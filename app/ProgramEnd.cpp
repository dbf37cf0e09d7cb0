#include "app/ProgramEnd.h"

#include "platform/ui/UserDefaults.h"

#include <cstdio>
#include <cstdlib>

namespace korv {

// Writes the settings, flushes every C stream, then exits without destructors or atexit handlers.
void endProgramNow()
{
    platform::UserDefaults::standard().synchronize();
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace korv
