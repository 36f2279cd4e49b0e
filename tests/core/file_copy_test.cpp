// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "utils/file_copy.h"

using namespace vexalo;
namespace fs = std::filesystem;

namespace {

// Runs copyFileReplacing on real files and checks three things after each call: the outcome, the
// bytes at the destination and the names left in the output folder. Every test starts from its own
// scratch folder, holding a source of known content and an empty "out" folder. Listing "out" is
// what reveals a temporary file left behind by a copy that succeeded, was stopped or failed.
class FileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so tests of this fixture running at the same
    // time in separate processes don't delete each other's files.
    dir_ = fs::temp_directory_path() /
           ("vexalo-copy-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that died before TearDown may have left files here, and they would show up in
    // outputNames.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    // Larger than one copy block, so a stop can fall between two blocks.
    content_.resize(9 * 1024 * 1024 + 17);
    // The bytes repeat every 251 positions, a prime, so no power-of-two block size lines up with
    // the pattern and a block written twice or out of place changes the content.
    for (std::size_t i = 0; i < content_.size(); ++i) content_[i] = static_cast<char>(i * 31 % 251);
    write(dir_ / "source.mp4", content_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void write(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be copied or read right after.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, which differs from every content
    // compared here.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Names in the output folder: no temporary file may stay behind.
  std::vector<std::string> outputNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "out"))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting makes the comparison stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string content_;
};

}  // namespace

TEST_F(FileCopyTest, CopiesWholeAndReportsProgressUpToTheTotal) {
  std::uint64_t last = 0, total = 0;
  int calls = 0;
  const auto result = copyFileReplacing(dir_ / "source.mp4", dir_ / "out/saved.mp4",
                                        [&](std::uint64_t copied, std::uint64_t size) {
                                          // Equal values pass, since a first report of 0 bytes
                                          // matches the initial value of last.
                                          EXPECT_GE(copied, last);
                                          last = copied;
                                          total = size;
                                          ++calls;
                                          return true;
                                        });
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(read(dir_ / "out/saved.mp4"), content_);
  EXPECT_EQ(total, content_.size());
  EXPECT_EQ(last, content_.size());
  // More than two calls shows that progress also arrives during the copy, not just at its start
  // and end.
  EXPECT_GT(calls, 2);
  EXPECT_EQ(outputNames(), std::vector<std::string>{"saved.mp4"});
}

TEST_F(FileCopyTest, ReplacesAFileThatIsThere) {
  write(dir_ / "out/saved.mp4", "old");
  ASSERT_TRUE(copyFileReplacing(dir_ / "source.mp4", dir_ / "out/saved.mp4").ok());
  EXPECT_EQ(read(dir_ / "out/saved.mp4"), content_);
  EXPECT_EQ(outputNames(), std::vector<std::string>{"saved.mp4"});
}

TEST_F(FileCopyTest, AStopMidwayLeavesTheDestinationAsItWas) {
  // The case without a destination has to come first: both passes share one folder, and the second
  // leaves saved.mp4 in it.
  for (const bool existed : {false, true}) {
    if (existed) write(dir_ / "out/saved.mp4", "old");
    const auto result = copyFileReplacing(dir_ / "source.mp4", dir_ / "out/saved.mp4",
                                          [](std::uint64_t copied, std::uint64_t) { return copied == 0; });
    EXPECT_EQ(result.outcome, CopyResult::Outcome::Cancelled);
    if (existed) {
      EXPECT_EQ(read(dir_ / "out/saved.mp4"), "old");
      EXPECT_EQ(outputNames(), std::vector<std::string>{"saved.mp4"});
    } else {
      EXPECT_TRUE(outputNames().empty());
    }
  }
}

TEST_F(FileCopyTest, FailuresSayWhatWentWrongAndWriteNothing) {
  const auto missing = copyFileReplacing(dir_ / "none.mp4", dir_ / "out/saved.mp4");
  EXPECT_EQ(missing.outcome, CopyResult::Outcome::SourceMissing);
  EXPECT_FALSE(missing.error.empty());

  // The missing parent folder is not created for the caller; the copy fails instead.
  const auto noFolder = copyFileReplacing(dir_ / "source.mp4", dir_ / "absent/saved.mp4");
  EXPECT_EQ(noFolder.outcome, CopyResult::Outcome::Failed);
  EXPECT_NE(noFolder.error.find("Cannot write"), std::string::npos) << noFolder.error;

  // A folder under the chosen name cannot be replaced by a file.
  fs::create_directory(dir_ / "out/taken.mp4");
  const auto taken = copyFileReplacing(dir_ / "source.mp4", dir_ / "out/taken.mp4");
  EXPECT_EQ(taken.outcome, CopyResult::Outcome::Failed);
  EXPECT_EQ(outputNames(), std::vector<std::string>{"taken.mp4"});
}

TEST_F(FileCopyTest, ALongDestinationNameStillFits) {
  // With ".mp4" the name has 254 characters, one below the usual limit of 255, so a temporary name
  // made by adding a suffix to it would be too long.
  const std::string name(250, 'n');
  ASSERT_TRUE(copyFileReplacing(dir_ / "source.mp4", dir_ / "out" / (name + ".mp4")).ok());
  EXPECT_EQ(read(dir_ / "out" / (name + ".mp4")), content_);
}
