// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_database.h"

namespace vexalo {
namespace {

using fixture::TempDir;

// Covers the lock that gives a folder to one program at a time, and the line of text naming its
// holder. A lock is taken, described again once a port is known, moved and finally destroyed,
// which frees the folder. Both takes happen in this one process, so the refusal has to work there
// too.
TEST(FolderLock, OneProgramAtATime) {
  TempDir dir;
  const std::string folder = dir.path().string();
  EXPECT_FALSE(FolderLock::holder(folder));

  auto first = FolderLock::take(folder, {"vexalo-library", FolderLock::currentProcessId(), 0});
  ASSERT_TRUE(first);
  // The second is refused and told who holds the folder.
  EXPECT_FALSE(FolderLock::take(folder, {"vexalo-desktop", 1, 0}));
  auto held = FolderLock::holder(folder);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->program, "vexalo-library");
  EXPECT_EQ(held->processId, FolderLock::currentProcessId());
  EXPECT_EQ(held->port, 0);
  // Once it serves, it says where.
  first->describe({"vexalo-library", FolderLock::currentProcessId(), 8471});
  // The new description replaces the old one while the lock stays held.
  EXPECT_EQ(FolderLock::holder(folder)->port, 8471);

  // Moved, it is still held; let go, the folder is free again.
  FolderLock moved = std::move(*first);
  // Destroys the moved-from object, which must not release the lock that moved now owns.
  first.reset();
  EXPECT_TRUE(FolderLock::holder(folder));
  { FolderLock ending = std::move(moved); }
  EXPECT_FALSE(FolderLock::holder(folder));
  EXPECT_TRUE(FolderLock::take(folder, {"vexalo-desktop", 1, 0}));
}

TEST(FolderLock, AFolderThatCannotHoldTheFileIsRefused) {
  TempDir dir;
  // Two levels of the path are missing, and take does not create them.
  EXPECT_FALSE(FolderLock::take((dir.path() / "missing" / "deeper").string(), {"x", 1, 0}));
}

TEST(FolderLock, TheFileSaysWhoHoldsIt) {
  const struct {
    std::string text;
    bool parsed;
    std::string program;
    int port;
  } cases[] = {
      {"vexalo-library 4242 8471\n", true, "vexalo-library", 8471},
      {"vexalo-desktop 7 0", true, "vexalo-desktop", 0},
      {"vexalo-library 7 99999", true, "vexalo-library", 0},  // no such port
      {"", false, "", 0},
      {"vexalo-library", false, "", 0},
      {"vexalo-library x 8471", false, "", 0},
  };
  for (const auto& c : cases) {
    const auto holder = FolderLock::parse(c.text);
    EXPECT_EQ(holder.has_value(), c.parsed) << c.text;
    // A rejected text has no fields to compare.
    if (!holder) continue;
    EXPECT_EQ(holder->program, c.program);
    EXPECT_EQ(holder->port, c.port);
    // Formatting and parsing again must keep the port, including 99999, which was already read as
    // 0.
    EXPECT_EQ(FolderLock::parse(FolderLock::format(*holder))->port, c.port);
  }
}

}  // namespace
}  // namespace vexalo
