// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/db_api.h"
#include "library/disk_usage.h"
#include "test_database.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

// A library of two languages, with files of known sizes:
//   French  muslimOnly    contents 1000 + image 200          = 1200
//   French  nonMuslimOnly contents 3000                      = 3000
//   French  shared        contents 500 + nested 50 + img 70  =  620
//   English no audience   contents 40                        =   40
//   English muslimOnly    no files                           =    0
// and, outside the contents' folders: a partial download (11), a stray file
// at the top (13), a file beside the contents' folders (17), a folder whose
// name is not a content id (19), the folder of a content without a row (23).
// Links lead out of the storage folder to 100,000 bytes that never count.
class DiskUsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAssetDatabase(dir.file("vexalo_desktop.db"));
    db.emplace(Database::openExisting(dir.file("vexalo_desktop.db")));
    french = addLanguage(*db, "fr", "French");
    english = addLanguage(*db, "en", "English");
    const auto type = addContentType(*db, "books");
    muslimCategory = addSubjectCategory(*db, API::kMuslimCategory, "Muslim");
    nonMuslimCategory = addSubjectCategory(*db, API::kNonMuslimCategory, "Non-Muslim");
    topic = addSubjectCategory(*db, 4100, "Prayer");

    muslimOnly = addContent(*db, french, type, "muslim only");
    linkCategory(*db, muslimOnly, muslimCategory);
    linkCategory(*db, muslimOnly, topic);
    nonMuslimOnly = addContent(*db, french, type, "non-muslim only");
    linkCategory(*db, nonMuslimOnly, nonMuslimCategory);
    shared = addContent(*db, french, type, "shared");
    linkCategory(*db, shared, muslimCategory);
    linkCategory(*db, shared, nonMuslimCategory);
    linkCategory(*db, shared, topic);
    noAudience = addContent(*db, english, type, "no audience");
    linkCategory(*db, noAudience, topic);
    withoutFiles = addContent(*db, english, type, "without files");
    linkCategory(*db, withoutFiles, muslimCategory);

    write(contentFile(muslimOnly, "a.pdf"), 1000);
    write(imageFile(muslimOnly, "a.png"), 200);
    write(contentFile(nonMuslimOnly, "b.mp3"), 3000);
    write(contentFile(shared, "c.pdf"), 500);
    write(contentFile(shared, "inner/c.txt"), 50);
    write(imageFile(shared, "c.png"), 70);
    write(contentFile(noAudience, "d.pdf"), 40);

    write(storage() / ".partial/download.part", 11);
    write(storage() / "stray.bin", 13);
    write(storage() / "contents/notes.txt", 17);
    write(storage() / "images/cover-old/x.png", 19);
    write(contentFile(777, "orphan.pdf"), 23);

    write(dir.path() / "outside/big.bin", 100000);
    linkUnlessUnsupported(dir.path() / "outside/big.bin", contentFile(muslimOnly, "link.pdf"));
    linkUnlessUnsupported(dir.path() / "outside", storage() / "elsewhere");
    linkUnlessUnsupported(dir.path() / "outside", storage() / "contents" / std::to_string(linked));
  }

  fs::path storage() const { return dir.path() / "storage"; }
  fs::path contentFile(std::int64_t id, const std::string& name) const {
    return storage() / "contents" / std::to_string(id) / name;
  }
  fs::path imageFile(std::int64_t id, const std::string& name) const {
    return storage() / "images" / std::to_string(id) / name;
  }
  static void write(const fs::path& path, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  }
  DiskUsage scanned() {
    DiskUsage usage(dir.path().string());
    EXPECT_TRUE(usage.scan(*db));
    return usage;
  }

  static constexpr std::uint64_t kScannedTotal = 1200 + 3000 + 620 + 40 + 11 + 13 + 17 + 19 + 23;
  // A content id whose folder is a link out of the storage folder.
  static constexpr std::int64_t linked = 888;

  TempDir dir;
  std::optional<Database> db;
  std::int64_t french = 0, english = 0;
  std::int64_t muslimCategory = 0, nonMuslimCategory = 0, topic = 0;
  std::int64_t muslimOnly = 0, nonMuslimOnly = 0, shared = 0, noAudience = 0, withoutFiles = 0;
};

using Buckets = std::map<UsageBucket, UsageFigure>;

}  // namespace

TEST_F(DiskUsageTest, TheScanSortsEveryContentIntoItsLanguageAndAudiences) {
  const DiskUsage usage = scanned();
  EXPECT_EQ(usage.buckets(), (Buckets{
                                 {{french, kMuslimOnly}, {1, 1200}},
                                 {{french, kNonMuslimOnly}, {1, 3000}},
                                 {{french, kBothAudiences}, {1, 620}},
                                 {{english, kNoAudience}, {1, 40}},
                                 {{english, kMuslimOnly}, {1, 0}},
                             }));
  // Every regular file of the storage folder, links and their targets aside.
  EXPECT_EQ(usage.storageBytes(), kScannedTotal);
}

TEST_F(DiskUsageTest, AnAudienceCountsItsSharedContentsAndFreesThemOnlyWhenTheOtherGoesToo) {
  const DiskUsage usage = scanned();
  struct Case {
    std::int64_t language;
    bool muslim;
    UsageFigure usage;
    std::uint64_t freedKeepingOther;
    std::uint64_t freedWithOther;
  };
  const Case cases[] = {
      {french, true, {2, 1820}, 1200, 1820},
      {french, false, {2, 3620}, 3000, 3620},
      // A content without an audience link belongs to neither audience.
      {english, true, {1, 0}, 0, 0},
      {english, false, {0, 0}, 0, 0},
      {4242, true, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("language " + std::to_string(c.language) + (c.muslim ? " muslim" : " non-muslim"));
    EXPECT_EQ(usage.usageOf(c.language, c.muslim), c.usage);
    EXPECT_EQ(usage.bytesFreedByRemoving(c.language, c.muslim, true), c.freedKeepingOther);
    EXPECT_EQ(usage.bytesFreedByRemoving(c.language, c.muslim, false), c.freedWithOther);
  }
}

TEST_F(DiskUsageTest, RefreshingAContentFollowsItsFilesAndRowsAsAFreshScanWould) {
  DiskUsage usage = scanned();

  // A file written into the content's folder.
  write(contentFile(muslimOnly, "more.pdf"), 300);
  usage.refreshContent(*db, muslimOnly);
  EXPECT_EQ(usage.buckets().at({french, kMuslimOnly}), (UsageFigure{1, 1500}));
  EXPECT_EQ(usage.storageBytes(), kScannedTotal + 300);

  // A download finishing: its partial file becomes the content's file; the
  // bytes are counted once.
  fs::rename(storage() / ".partial/download.part", contentFile(nonMuslimOnly, "b.pdf"));
  usage.refreshContent(*db, nonMuslimOnly);
  EXPECT_EQ(usage.buckets().at({french, kNonMuslimOnly}), (UsageFigure{1, 3011}));
  EXPECT_EQ(usage.storageBytes(), kScannedTotal + 300);

  // A content linked to its second audience moves to the shared bucket.
  linkCategory(*db, muslimOnly, nonMuslimCategory);
  usage.refreshContent(*db, muslimOnly);
  EXPECT_FALSE(usage.buckets().contains({french, kMuslimOnly}));
  EXPECT_EQ(usage.buckets().at({french, kBothAudiences}), (UsageFigure{2, 620 + 1500}));

  // A content removed with its folder leaves the figures and the total.
  db->execute("DELETE FROM contents WHERE id == ?", {nonMuslimOnly});
  db->execute("DELETE FROM content_categories WHERE content_id == ?", {nonMuslimOnly});
  fs::remove_all(storage() / "contents" / std::to_string(nonMuslimOnly));
  fs::remove_all(storage() / "images" / std::to_string(nonMuslimOnly));
  usage.refreshContent(*db, nonMuslimOnly);
  EXPECT_FALSE(usage.buckets().contains({french, kNonMuslimOnly}));
  EXPECT_EQ(usage.storageBytes(), kScannedTotal + 300 - 3011);

  // A content whose row goes but whose files stay: out of the buckets, its
  // files still on the disk.
  db->execute("DELETE FROM contents WHERE id == ?", {noAudience});
  usage.refreshContent(*db, noAudience);
  EXPECT_FALSE(usage.buckets().contains({english, kNoAudience}));
  EXPECT_EQ(usage.storageBytes(), kScannedTotal + 300 - 3011);

  // A content stored after the scan, and one the engine never wrote.
  const auto added = addContent(*db, english, 1, "added");
  linkCategory(*db, added, nonMuslimCategory);
  write(imageFile(added, "e.png"), 5);
  usage.refreshContent(*db, added);
  usage.refreshContent(*db, 9999);
  EXPECT_EQ(usage.buckets().at({english, kNonMuslimOnly}), (UsageFigure{1, 5}));

  // A content's folder that is a link counts nothing, even refreshed.
  usage.refreshContent(*db, linked);

  EXPECT_EQ(usage.figures(), scanned().figures());
}

TEST_F(DiskUsageTest, NothingIsRefreshedBeforeTheFirstScan) {
  DiskUsage usage(dir.path().string());
  usage.refreshContent(*db, muslimOnly);
  EXPECT_FALSE(usage.scanned());
  EXPECT_TRUE(usage.buckets().empty());
  EXPECT_EQ(usage.storageBytes(), 0u);
}

TEST_F(DiskUsageTest, ACancelledScanKeepsTheFiguresItHad) {
  // Enough entries for the walk to ask whether to stop.
  for (int i = 0; i < 5000; ++i) write(storage() / "many" / std::to_string(i), 1);
  DiskUsage usage = scanned();
  const DiskUsageFigures before = usage.figures();
  write(contentFile(shared, "later.pdf"), 7);
  int asked = 0;
  EXPECT_FALSE(usage.scan(*db, [&asked] { return ++asked > 0; }));
  EXPECT_GT(asked, 0);
  EXPECT_EQ(usage.figures(), before);
}

TEST_F(DiskUsageTest, ALibraryWithoutAStorageFolderCountsItsRowsOnly) {
  fs::remove_all(storage());
  const DiskUsage usage = scanned();
  EXPECT_EQ(usage.storageBytes(), 0u);
  EXPECT_EQ(usage.usageOf(french, true), (UsageFigure{2, 0}));
}

TEST_F(DiskUsageTest, AStoreThatCannotBeReadLeavesTheFiguresAsTheyWere) {
  DiskUsage usage = scanned();
  const DiskUsageFigures before = usage.figures();
  db->execute("DROP TABLE content_categories");
  write(contentFile(muslimOnly, "more.pdf"), 300);
  EXPECT_THROW(usage.refreshContent(*db, muslimOnly), DatabaseError);
  EXPECT_THROW(usage.scan(*db), DatabaseError);
  EXPECT_EQ(usage.figures(), before);
}
