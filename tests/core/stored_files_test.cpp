// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_database.h"
#include "utils/stored_files.h"

using namespace vexalo;
namespace fs = std::filesystem;

namespace {

// Builds a small working directory for the fixture's tests and checks which stored paths lead to a
// file in its storage folder. SetUp lays out files inside storage, beside it and above the working
// directory, with links that lead out; expectLookups then runs a lookup function over a table of
// stored paths against that tree. The last test works on strings alone and needs no tree.
class StoredFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the fixture's tests apart, even when they run at the same
    // time.
    root_ = fs::temp_directory_path() /
            ("vexalo-stored-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left this folder behind, and its files would mix
    // with the new ones.
    fs::remove_all(root_);
    work_ = root_ / "work";
    fs::create_directories(work_ / "storage/contents/12");
    fs::create_directories(work_ / "storage/images/7");
    fs::create_directories(work_ / "storage2");
    write(work_ / "storage/contents/12/book.pdf");
    write(work_ / "storage/images/7/cover.jpg");
    write(work_ / "storage2/other.pdf");
    write(work_ / "vexalo_desktop.db");
    write(root_ / "secret.txt");
    // Both links sit inside storage while their targets lie above the working directory, so
    // comparing the text of the paths alone would accept them.
    fixture::linkUnlessUnsupported(root_ / "secret.txt", work_ / "storage/contents/12/link.pdf");
    fixture::linkUnlessUnsupported(root_, work_ / "storage/contents/escape");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& path) { std::ofstream(path) << "x"; }

  using Cases = std::vector<std::pair<std::string, std::optional<std::string>>>;
  using Lookup = std::optional<fs::path> (*)(const std::string&, const fs::path&);
  // Each stored path finds the canonical form of the expected file under the
  // working directory, or nothing.
  void expectLookups(Lookup lookup, const Cases& cases) const {
    for (const auto& [stored, expected] : cases) {
      const auto found = lookup(stored, work_);
      // canonical throws when the expected file is missing, so a mistyped row fails instead of
      // passing.
      if (expected)
        EXPECT_EQ(found, fs::canonical(work_ / *expected)) << stored;
      else
        EXPECT_EQ(found, std::nullopt) << stored;
    }
  }

  fs::path root_, work_;
};

}  // namespace

TEST_F(StoredFilesTest, AttachmentsAreFoundInsideTheStorageFolderOnly) {
  // Most rows that expect nothing still name something SetUp made, so the location decides and not
  // absence: from contents/12, three steps up reach the working directory, where vexalo_desktop.db
  // exists.
  expectLookups(resolveStoredFile, {
      {"/storage/contents/12/book.pdf", "storage/contents/12/book.pdf"},
      {"/storage/contents/12/missing.pdf", std::nullopt},
      {"/storage/contents/12", std::nullopt},  // a folder, not a file
      {"/storage/contents/12/../../../vexalo_desktop.db", std::nullopt},
      {"/storage/../storage2/other.pdf", std::nullopt},
      {"/storage2/other.pdf", std::nullopt},  // shares the prefix, not the folder
      {"/storage/contents/12/link.pdf", std::nullopt},
      {"/storage/contents/escape/secret.txt", std::nullopt},
      {"//" + (fs::path("..") / "secret.txt").string(), std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
  });
}

TEST_F(StoredFilesTest, ImagesTryThePathUnchangedThenWithoutItsFirstCharacter) {
  // On POSIX this begins with a slash, like a stored path, yet counts from the filesystem root.
  const std::string absoluteInside = (work_ / "storage/images/7/cover.jpg").string();
  expectLookups(resolveStoredImage, {
      {"/storage/images/7/cover.jpg", "storage/images/7/cover.jpg"},  // second lookup
      {"storage/images/7/cover.jpg", "storage/images/7/cover.jpg"},   // first lookup
      {absoluteInside, "storage/images/7/cover.jpg"},  // absolute, but inside the storage
      {"/storage/images/7/none.jpg", std::nullopt},
      {(root_ / "secret.txt").string(), std::nullopt},  // absolute, elsewhere
      {"/storage/images/../../vexalo_desktop.db", std::nullopt},
  });
}

TEST_F(StoredFilesTest, NothingIsFoundWithoutAStorageFolder) {
  // The working directory itself stays, so just the storage folder is missing.
  fs::remove_all(work_ / "storage");
  EXPECT_EQ(resolveStoredFile("/storage/contents/12/book.pdf", work_), std::nullopt);
}

TEST(StoredFileName, IsThePartAfterTheLastSlash) {
  EXPECT_EQ(storedFileName("/storage/contents/12/كتاب الصلاة.pdf"), "كتاب الصلاة.pdf");
  EXPECT_EQ(storedFileName("book.pdf"), "book.pdf");
  EXPECT_EQ(storedFileName("/storage/contents/12/"), "");
}
