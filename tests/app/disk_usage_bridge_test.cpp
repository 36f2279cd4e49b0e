// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridges/disk_usage_bridge.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <thread>

#include "database/asset_database.h"
#include "database/db_api.h"

using vexalo::Database;
using vexalo::DiskUsageBridge;

namespace {

// A working directory holding the program's database with one language (7)
// and its two audience categories, made the current directory as the
// program's is.
class DiskUsageBridgeTest : public ::testing::Test {
 protected:
  // The order matters: the old directory is noted before the switch, and the database file must be
  // written and closed before openExisting opens it.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    {
      std::ofstream out(path("vexalo_desktop.db"), std::ios::binary);
      const std::string_view bytes = vexalo::assetDatabaseBytes();
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    db_.emplace(Database::openExisting(path("vexalo_desktop.db")));
    // Row 1 maps to the Muslim category and row 2 to the non-Muslim one; addContent takes these
    // row ids, not the source ids.
    db_->execute("INSERT INTO subject_categories (id, source_id) VALUES (1, ?), (2, ?)",
                 {vexalo::API::kMuslimCategory, vexalo::API::kNonMuslimCategory});
  }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time dir_ deletes it.
  void TearDown() override { QDir::setCurrent(previous_); }

  std::string path(const std::string& relative) const {
    return dir_.filePath(QString::fromStdString(relative)).toStdString();
  }
  // Makes the parent directories first, since ofstream creates none. The stream is a temporary
  // that closes at the end of its statement, so the full size is on disk when this returns.
  void write(const std::string& relative, std::size_t size) const {
    QDir().mkpath(QFileInfo(QString::fromStdString(path(relative))).path());
    std::ofstream(path(relative), std::ios::binary) << std::string(size, 'x');
  }
  // Adds a content in language 7 and links it to a category row from SetUp.
  void addContent(int id, int category) {
    db_->execute("INSERT INTO contents (id, language_id) VALUES (?, 7)", {id});
    db_->execute("INSERT INTO content_categories (subject_category_id, content_id) VALUES (?, ?)",
                 {category, id});
  }
  static QVariantMap figure(qlonglong contents, qlonglong bytes) {
    return {{QStringLiteral("contents"), contents}, {QStringLiteral("bytes"), bytes}};
  }

  // Optional because the file it opens does not exist until SetUp has written it.
  std::optional<Database> db_;

 private:
  QTemporaryDir dir_;
  QString previous_;
};

}  // namespace

TEST_F(DiskUsageBridgeTest, TheFiguresFollowReportsFromAnyThreadOnceTheFirstScanIsDone) {
  addContent(1, 1);
  write("storage/contents/1/a.pdf", 100);
  DiskUsageBridge bridge(nullptr);
  // A report before the start changes nothing: the first scan sees it all.
  bridge.contentFinished(1);
  EXPECT_FALSE(bridge.ready());
  // The 100 byte file is already on disk, yet the figures stay at zero until the first scan is
  // done.
  EXPECT_EQ(bridge.usageOf(7, true), figure(0, 0));

  bridge.start();
  // qWaitFor keeps processing events while it polls, so results that come through the event loop
  // can arrive; it gives up after five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&bridge] { return bridge.ready(); }, 5000));
  EXPECT_EQ(bridge.storageBytes(), 100);
  EXPECT_EQ(bridge.usageOf(7, true), figure(1, 100));
  EXPECT_GT(bridge.freeBytes(), 0);

  // What the engine writes is reported from its own threads.
  write("storage/contents/1/b.pdf", 50);
  addContent(2, 2);
  write("storage/images/2/cover.png", 30);
  std::thread engine([&bridge] {
    bridge.contentFinished(1);
    bridge.contentFinished(2);
  });
  engine.join();
  // 100 + 50 + 30 = 180. The join only proves that the reports were made, so the figures are
  // waited for.
  ASSERT_TRUE(QTest::qWaitFor([&bridge] { return bridge.storageBytes() == 180; }, 5000));
  EXPECT_EQ(bridge.usageOf(7, true), figure(1, 150));
  // Content 2 is linked to row 2, so it counts under false; its 30 bytes are a cover image, which
  // counts like a content file.
  EXPECT_EQ(bridge.usageOf(7, false), figure(1, 30));
  // Both files of content 1, 100 + 50, without the 30 bytes of content 2.
  EXPECT_EQ(bridge.bytesFreedByRemoving(7, true, true), 150);

  // Files removed outside the engine are seen by a new scan.
  QDir(QString::fromStdString(path("storage/contents/1"))).removeRecursively();
  // The row goes along with the files, so the new scan must drop both the count and the bytes of
  // content 1, leaving the 30 bytes of content 2.
  db_->execute("DELETE FROM contents WHERE id == 1");
  bridge.rescan();
  ASSERT_TRUE(QTest::qWaitFor([&bridge] { return bridge.storageBytes() == 30; }, 5000));
  EXPECT_EQ(bridge.usageOf(7, true), figure(0, 0));
  bridge.shutdown();
}
