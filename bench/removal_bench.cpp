// SPDX-License-Identifier: GPL-3.0-or-later
// Removing a language for one audience in a real window: a library of
// 100,000 French contents for Muslims, each with a 512 KiB attachment (sparse)
// and a picture, beside 1,000 English contents that stay. Measures the time
// from the request to the space being free (rows and folders gone), and the
// longest gap between two frames of a window that animates all the while.
//   removal_bench <working folder> [contents]
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bridges/engine_bridge.h"
#include "database/asset_database.h"
#include "database/database.h"
#include "database/db_api.h"
#include "search/search_index.h"
#include "utils/disk_space.h"
#include "window_bench_support.h"

// Builds a throwaway library on disk, has the engine bridge remove French from it while an
// animated window keeps drawing, then checks the result and prints the timings. The library is
// complete before the clock restarts, so its making is reported apart from the removal. The signal
// handlers in main set local flags that end the event loop, and the outcome is then read back from
// the database and the storage folder instead of relying on the signal alone. The working folder
// is wiped at the start and deleted after a successful run.
Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

namespace fs = std::filesystem;
using namespace vexalo;

constexpr std::int64_t kAttachmentBytes = 512 * 1024;
constexpr int kKeptContents = 1000;

// The library: the program's empty database with two languages, their
// contents, links, attachments, authors and indexed search texts, and the
// contents' folders.
void makeLibrary(const fs::path& work, int contents) {
  // Whatever the folder already holds is deleted, so the path given on the command line must not
  // point at anything worth keeping.
  fs::remove_all(work);
  fs::create_directories(work / "storage");
  const std::string dbPath = (work / "vexalo_desktop.db").string();
  {
    // The inner scope closes the stream, which flushes the empty database to disk before it is
    // opened below.
    std::ofstream out(dbPath, std::ios::binary);
    const auto bytes = assetDatabaseBytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Database db = Database::openExisting(dbPath);
  db.execute("INSERT INTO languages (id, abr, locale, name_en, original_name, muslim) VALUES"
             " (1, 'fr', 'ar', 'French', 'Français', 1), (2, 'en', 'ar', 'English', 'English', 1)");
  db.execute("INSERT INTO content_types (id, key) VALUES (1, 'books')");
  db.execute("INSERT INTO subject_categories (id, source_id, name, locale) VALUES"
             " (1, ?, 'Muslims', 'ar'), (2, 7, 'Prayer', 'ar')",
             {API::kMuslimCategory});
  // The ids 1 to 500 must cover the range that the content_authors insert computes further down.
  for (int author = 1; author <= 500; ++author)
    db.execute("INSERT INTO authors (id, name, source_id) VALUES (?, ?, ?)",
               {author, "Author " + std::to_string(author), author});
  API::insertSyncOperation(db, "fr", 1, true);
  API::insertSyncOperation(db, "en", 2, true);
  db.execute("UPDATE sync_operations SET is_completed = 1");
  std::vector<std::int64_t> ids;
  // One transaction spans the rows of all contents; without it SQLite would commit after each
  // insert, which is far slower at this size. It is committed before the search texts are written.
  WriteTransaction transaction(db);
  const int total = contents + kKeptContents;
  for (int id = 1; id <= total; ++id) {
    // Ids 1 to 1000 are English and the later ones French: with 100000 contents, ids 1001 to
    // 101000 are the ones to be removed.
    const int language = id <= kKeptContents ? 2 : 1;
    db.execute(
        "INSERT INTO contents (id, name, language_id, content_type_id, content_order, image)"
        " VALUES (?, ?, ?, 1, '1', ?)",
        {id, "Book of prayer number " + std::to_string(id), language,
         "/storage/images/" + std::to_string(id) + "/cover.jpg"});
    db.execute("INSERT INTO content_categories (subject_category_id, content_id, type)"
               " VALUES (1, ?, 'Subject'), (2, ?, 'Subject')",
               {id, id});
    // Maps ids onto authors 1 to 500: id 499 gives author 500 and id 500 gives author 1. The 1000
    // English contents thus leave two for each author, so no author loses all its contents with
    // French.
    db.execute("INSERT INTO content_authors (author_id, content_id) VALUES (?, ?)",
               {1 + id % 500, id});
    db.execute(
        "INSERT INTO content_attachments (content_id, content_order, file) VALUES (?, 1, ?)",
        {id, "/storage/contents/" + std::to_string(id) + "/book.pdf"});
    ids.push_back(id);
  }
  transaction.commit();
  search::SearchIndex::writeContents(db, ids, false);

  const std::string picture(4096, 'p');
  for (int id = 1; id <= total; ++id) {
    const fs::path contentsFolder = work / "storage" / "contents" / std::to_string(id);
    const fs::path imagesFolder = work / "storage" / "images" / std::to_string(id);
    fs::create_directories(contentsFolder);
    fs::create_directories(imagesFolder);
    { std::ofstream(contentsFolder / "book.pdf", std::ios::binary); }
    // resize_file needs an existing file, hence the empty one made just before. Growing it sets
    // the length to 524288 bytes without writing data, which takes almost no room where the file
    // system supports holes.
    fs::resize_file(contentsFolder / "book.pdf", kAttachmentBytes);
    std::ofstream(imagesFolder / "cover.jpg", std::ios::binary) << picture;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: removal_bench <working folder> [contents]\n");
    return 2;
  }
  // Made absolute before the current directory changes; a relative path would otherwise point
  // elsewhere in the later checks and the final deletion.
  const fs::path work = fs::absolute(argv[1]);
  const int contents = argc > 2 ? std::atoi(argv[2]) : 100000;
  QElapsedTimer clock;
  clock.start();
  makeLibrary(work, contents);
  // Counts the French attachments alone: 100000 times 524288 bytes is printed as 52.4 GB.
  std::printf("library of %d + %d contents, %.1f GB of attachments (sparse), made in %.1f s\n",
              contents, kKeptContents,
              static_cast<double>(contents) * kAttachmentBytes / 1e9, clock.elapsed() / 1000.0);
  QDir::setCurrent(QString::fromStdString(work.string()));

  // The program's window would show the removal's progress.
  bench::SpinningWindow window;

  // The program's own path: the engine bridge's removal thread, its
  // progress posted to this thread.
  EngineBridge& bridge = EngineBridge::instance();
  bool finished = false, removed = false;
  qint64 progressReports = 0;
  // Connected without a context object, these lambdas run directly in the thread that emits the
  // signal. The plain locals they change are therefore sound as long as that is the thread running
  // the loop below.
  QObject::connect(&bridge, &EngineBridge::removalChanged, [&] { ++progressReports; });
  QObject::connect(&bridge, &EngineBridge::removalFinished,
                   [&](qlonglong, bool, bool ok) {
                     finished = true;
                     removed = ok;
                   });
  const auto freeBefore = diskSpaceOf((work / "storage").string());
  // Measuring is switched on for the removal alone, so gaps while the library is made or checked
  // do not count.
  window.setMeasuring(true);
  clock.restart();
  // 1 is the id French was given in makeLibrary. Both signals are connected before this call, so
  // an early finish cannot be missed, and the loop keeps handling events so that the window can
  // draw and the signals arrive.
  bridge.removeLanguage(1, true);
  while (!finished) app.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  // Read before the shutdown and the checks, which stay out of the reported time.
  const double seconds = clock.elapsed() / 1000.0;
  window.setMeasuring(false);
  bridge.shutdown();

  // A connection of its own, so the count shows what was really committed to the file.
  Database db = Database::openExisting((work / "vexalo_desktop.db").string());
  const auto left = db.query("SELECT COUNT(*) AS n FROM contents").front()["n"].asInt();
  std::int64_t folders = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work / "storage" / "contents"))
    ++folders;
  // Success takes all three: the signal's ok, exactly 1000 rows and exactly 1000 content folders.
  // Fewer would mean English contents were lost, more that French ones remain.
  if (!removed || left != kKeptContents || folders != kKeptContents) {
    std::fprintf(stderr, "the removal failed: %lld contents and %lld folders left\n",
                 static_cast<long long>(left), static_cast<long long>(folders));
    // Returns before the final cleanup, which leaves the working folder in place for inspection.
    return 1;
  }
  const auto freeAfter = diskSpaceOf((work / "storage").string());
  std::printf("removed %d contents with their folders in %.2f s (%.0f contents/s); %lld frames, "
              "longest gap between two frames %lld ms; %lld progress reports",
              contents, seconds, contents / seconds, static_cast<long long>(window.frames()),
              window.longestGapMs(),
              static_cast<long long>(progressReports));
  // The figure is left out if either reading of the disk is missing. It compares free space on the
  // whole disk, so writes by other programs during the run shift it too.
  if (freeBefore && freeAfter)
    std::printf("; %.1f MB more free on the disk (the attachments are sparse)",
                (static_cast<double>(freeAfter->free) - static_cast<double>(freeBefore->free)) / 1e6);
  std::printf("\n");
  fs::remove_all(work);
  return 0;
}
