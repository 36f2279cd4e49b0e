// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "utils/disk_space.h"

using namespace vexalo;

namespace {
// Checks the disk space helpers on three points: the reserve worked out from a disk's total size,
// the wording of a shortage, and the figures read from a real disk. Only the last depends on the
// machine the tests run on.
constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;
}

TEST(DiskSpace, TheReserveIsOneGibOrOnePercentTheLarger) {
  EXPECT_EQ(diskReserve({0, 50 * kGiB}), kGiB);         // 1 % is 0.5 GiB
  EXPECT_EQ(diskReserve({0, 100 * kGiB}), kGiB);        // exactly 1 GiB either way
  EXPECT_EQ(diskReserve({0, 2000 * kGiB}), 20 * kGiB);  // 1 % of 2 TB-ish
}

TEST(DiskSpace, TheShortageSaysWhatIsNeededAndWhatIsFree) {
  const DiskSpaceShortage shortage(3 * kGiB / 2, 512ULL * 1024 * 1024);
  // Sizes are divided by powers of 1024 though labelled GB and MB, so 1536 MiB prints as 1.5 GB.
  EXPECT_STREQ(shortage.what(), "Not enough disk space: 1.5 GB needed, 512.0 MB free");
  EXPECT_EQ(byteText(999), "999 B");
}

TEST(DiskSpace, TheDiskOfAFolderIsRead) {
  const auto space = diskSpaceOf(std::filesystem::temp_directory_path().string());
  ASSERT_TRUE(space);
  EXPECT_GT(space->total, 0u);
  EXPECT_LE(space->free, space->total);
  EXPECT_FALSE(diskSpaceOf("/no/such/folder/anywhere"));
}
