// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/stdio_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "test_database.h"

using namespace vexalo;
using vexalo::fixture::TempDir;
namespace fs = std::filesystem;

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File open(const fs::path& path, const char* mode) {
  return File(openFile(path, mode), &std::fclose);
}

constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;

}  // namespace

// Libraries hold videos of several GiB: the share serves them from any
// position. The file is sparse, so it costs no disk.
TEST(StdioFile, PositionsPastTwoAndFourGibReachTheirBytes) {
  TempDir dir;
  const fs::path path = dir.path() / "large.mp4";
  // Beyond a signed 32-bit position, beyond an unsigned one, and a marker
  // that must not land at the first position wrapped to 32 bits.
  const std::vector<std::pair<std::uint64_t, std::string>> markers = {
      {2 * kGiB + 1, "past two"},
      {4 * kGiB + 7, "past four"},
      {5 * kGiB, "the end"},
  };
  {
    File file = open(path, "wb");
    ASSERT_TRUE(file);
    for (const auto& [offset, text] : markers) {
      ASSERT_TRUE(seekFile(file.get(), offset)) << offset;
      ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size()) << offset;
    }
  }
  EXPECT_EQ(fs::file_size(path), 5 * kGiB + std::string("the end").size());

  File file = open(path, "rb");
  ASSERT_TRUE(file);
  for (const auto& [offset, text] : markers) {
    std::string read(text.size(), '\0');
    ASSERT_TRUE(seekFile(file.get(), offset)) << offset;
    ASSERT_EQ(std::fread(read.data(), 1, read.size(), file.get()), read.size()) << offset;
    EXPECT_EQ(read, text) << offset;
  }
  // What lies where a 32-bit position would have put the last markers is
  // still nothing.
  std::string low(16, 'x');
  ASSERT_TRUE(seekFile(file.get(), 7));
  ASSERT_EQ(std::fread(low.data(), 1, low.size(), file.get()), low.size());
  EXPECT_EQ(low, std::string(16, '\0'));
}

TEST(StdioFile, ANewFileIsNeverOneThatIsThere) {
  TempDir dir;
  const fs::path path = dir.path() / fs::path(u8"nouveau fichier été.part");
  {
    File created(createNewFile(path), &std::fclose);
    ASSERT_TRUE(created);
    std::fputs("first", created.get());
  }
  errno = 0;
  File again(createNewFile(path), &std::fclose);
  EXPECT_FALSE(again);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(fixture::readFile(path), "first");
}

TEST(StdioFile, ReopeningForWritingStartsTheFileAgain) {
  TempDir dir;
  const fs::path path = dir.path() / fs::path(u8"تنزيل.part");
  File file = open(path, "ab");
  ASSERT_TRUE(file);
  std::fputs("kept from before", file.get());
  std::FILE* reopened = reopenFile(path, "wb", file.release());
  ASSERT_TRUE(reopened);
  file.reset(reopened);
  std::fputs("whole", file.get());
  file.reset();
  EXPECT_EQ(fixture::readFile(path), "whole");
}
