/*
 * A per-thread stack of collectors: log() writes each line to Log and stores it only in the
 * innermost one.
 */
#include "platform/log/LeftOutLines.h"

#include "platform/log/Log.h"

#include <utility>

namespace korv::platform {
namespace {

thread_local LeftOutLines* t_innermost = nullptr;

}  // namespace

LeftOutLines::LeftOutLines()
    : m_outer(std::exchange(t_innermost, this))
{
}

// Objects must end in reverse order of construction, or the thread's stack is restored to the
// wrong collector.
LeftOutLines::~LeftOutLines() { t_innermost = m_outer; }

void LeftOutLines::log(const QString& line)
{
    Log::line(line);
    if (t_innermost)
        t_innermost->m_lines << line;
}

}  // namespace korv::platform
