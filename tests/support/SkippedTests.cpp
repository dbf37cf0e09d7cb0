#include "SkippedTests.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace korv::test {

void SkippedTests::OnTestEnd(const ::testing::TestInfo& test)
{
    const char* file = std::getenv("KORV_SKIPPED_TESTS");
    if (!file || !test.result()->Skipped())
        return;
    std::string reason;
    for (int i = 0; i < test.result()->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = test.result()->GetTestPartResult(i);
        if (!part.skipped())
            continue;
        // GoogleTest puts "Skipped" before the reason the test gave, and the traces in scope
        // (SCOPED_TRACE) after it, which say where, not why.
        std::string said = part.message();
        if (said.rfind("Skipped\n", 0) == 0)
            said.erase(0, 8);
        if (const auto trace = said.find("\nGoogle Test trace:"); trace != std::string::npos)
            said.erase(trace);
        reason += (reason.empty() ? "" : "; ") + said;
    }
    std::replace_if(reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
    const std::string line = std::string(test.test_suite_name()) + "." + test.name() + "\t" + reason + "\n";
    // Test programs run side by side append to the same file: one write each, so lines never mix.
    const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    // A skip the run cannot see would pass unjudged: the program fails instead.
    if (!written) {
        std::fprintf(stderr, "%s: the skip of %s.%s cannot be written down: %s\n", file, test.test_suite_name(),
                     test.name(), std::strerror(error));
        std::exit(1);
    }
}

}  // namespace korv::test
