#pragma once

// Names every skipped test, with its reason, in the file KORV_SKIPPED_TESTS names (one line each:
// the test's full name, a tab, the reason), so that a run can judge the skips of every test
// program, also of one run whole as a single CTest test, where a skip would otherwise pass.
// Without that variable nothing is written.

#include <gtest/gtest.h>

namespace korv::test {

class SkippedTests : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override;
};

}  // namespace korv::test
