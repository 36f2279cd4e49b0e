// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_limits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

// The bounds the PDF helper puts on itself, in a child process of the test
// each: past them the system refuses or ends, whatever the work does.
namespace {

constexpr std::uint64_t kGigabyte = std::uint64_t(1) << 30;

TEST(ProcessLimitsTest, AnAllocationPastTheMemoryBoundIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!vexalo::limitOwnResources(kGigabyte, 30)) _exit(2);
        void* block = std::malloc(2 * kGigabyte);
        _exit(block == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ProcessLimitsTest, WorkPastTheProcessorBoundIsEnded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!vexalo::limitOwnResources(kGigabyte, 1)) _exit(2);
        volatile unsigned long long spins = 0;
        for (;;) spins = spins + 1;
      },
      ::testing::KilledBySignal(SIGXCPU), "");
}

}  // namespace
