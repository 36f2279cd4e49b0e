// SPDX-License-Identifier: GPL-3.0-or-later
// A stored content's files fetched again on request: a missing or damaged
// file replaced by a whole one, failures that leave the old files alone, and
// the moment the engine takes the request up.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "database/db_api.h"
#include "database/scheduler.h"
#include "engine_fixture.h"
#include "utils/paths.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Three French contents for Muslims, each with a picture and two attachments
// (the second content also with a link), larger than a transfer's buffer.
cs::Corpus frenchCorpus(bool withFirst = true) {
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= 3; ++i) {
    if (i == 1 && !withFirst) continue;
    json content = makeContent(i, "fr", true, false, 2);
    if (i == 2)
      content["attachments"].push_back({{"url", "https://example.org/app?id=2"}, {"order", 3},
                                        {"size", nullptr}, {"extension", "LINK"},
                                        {"description", "app"}});
    corpus.contents.push_back(content);
  }
  addFilesFor(corpus);
  for (auto& [path, body] : corpus.files) body.append(std::string(200 * 1024, 'x'));
  return corpus;
}

// What the watcher hears of the requests.
struct Heard {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<std::int64_t, bool>> finished;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;  // received, total

  SyncProgress into(SyncProgress progress = {}) {
    progress.downloadAgainProgress = [this](std::int64_t, std::int64_t received, std::int64_t total) {
      std::lock_guard lock(mutex);
      this->progress.emplace_back(received, total);
    };
    progress.downloadedAgain = [this](std::int64_t id, bool succeeded) {
      std::lock_guard lock(mutex);
      finished.emplace_back(id, succeeded);
      changed.notify_all();
    };
    return progress;
  }
  bool waitForAnswers(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(30), [&] { return finished.size() >= count; });
  }
};

class DownloadAgainTest : public EngineTest {
 public:
  // For the cases of a table, which arrange the server and the engine.
  using EngineTest::engine;
  using EngineTest::options;
  using EngineTest::server;
  using EngineTest::startEngine;
  using EngineTest::startServer;

  // The three contents downloaded, as the library holds them before any
  // request.
  void downloadFrench() {
    corpus = frenchCorpus();
    startServer(corpus);
    startEngine();
    queue("fr", true);
    engine->synchronize();
    ASSERT_EQ(count("contents"), 3);
    storage = fs::path(engine->storagePath());
  }
  fs::path attachment(int content, int k) const {
    return storage / "contents" / std::to_string(content) / ("fr-" + std::to_string(content) + "-" + std::to_string(k) + ".pdf");
  }
  fs::path picture(int content) const {
    return storage / "images" / std::to_string(content) / ("fr-" + std::to_string(content) + ".png");
  }
  std::string served(const std::string& relative) const { return corpus.files.at(relative); }

  cs::Corpus corpus;
  fs::path storage;
};

}  // namespace

TEST_F(DownloadAgainTest, MissingAndDamagedFilesComeBackWholeWithTheirRowsAndProgress) {
  downloadFrench();
  const Rows rowsBefore = db().query("SELECT * FROM content_attachments ORDER BY rowid");
  fs::remove(attachment(2, 1));
  writeFile(attachment(2, 2), "%PDF-1.4 cut sh");
  fs::remove(picture(2));
  const std::string untouched = readFile(attachment(1, 1));
  const auto untouchedTime = fs::last_write_time(attachment(1, 1));

  Heard heard;
  engine->setProgress(heard.into());
  engine->requestDownloadAgain(2);
  EXPECT_TRUE(engine->downloadAgainRequested());
  engine->serveDownloadsAgain();
  EXPECT_FALSE(engine->downloadAgainRequested());

  ASSERT_EQ(heard.finished, (std::vector<std::pair<std::int64_t, bool>>{{2, true}}));
  EXPECT_EQ(readFile(attachment(2, 1)), served("contents/fr-2-1.pdf"));
  EXPECT_EQ(readFile(attachment(2, 2)), served("contents/fr-2-2.pdf"));
  EXPECT_EQ(readFile(picture(2)), served("images/fr-2.png"));
  // Only that content's files were fetched, the link not at all.
  EXPECT_EQ(readFile(attachment(1, 1)), untouched);
  EXPECT_EQ(fs::last_write_time(attachment(1, 1)), untouchedTime);
  // The same rows, none twice, the picture's path as before.
  EXPECT_EQ(db().query("SELECT * FROM content_attachments ORDER BY rowid"), rowsBefore);
  EXPECT_EQ(db().query("SELECT image FROM contents WHERE id == 2").at(0)["image"],
            Value("/storage/images/2/fr-2.png"));
  // Each file's progress began at nothing and reached its whole size.
  {
    std::lock_guard lock(heard.mutex);
    ASSERT_FALSE(heard.progress.empty());
    EXPECT_EQ(heard.progress.front(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    // Each of the three files was told whole at its own size.
    std::set<std::int64_t> whole;
    for (const auto& [received, total] : heard.progress)
      if (total > 0 && received == total) whole.insert(total);
    EXPECT_EQ(whole, (std::set<std::int64_t>{static_cast<std::int64_t>(served("images/fr-2.png").size()),
                                              static_cast<std::int64_t>(served("contents/fr-2-1.pdf").size()),
                                              static_cast<std::int64_t>(served("contents/fr-2-2.pdf").size())}));
    const auto size = static_cast<std::int64_t>(served("contents/fr-2-2.pdf").size());
    EXPECT_EQ(heard.progress.back(), (std::pair<std::int64_t, std::int64_t>{size, size}));
  }
  // Nothing left half-way: no temporary file beside the targets or waiting.
  for (const char* kind : {"contents", "images"})
    for (const auto& entry : fs::recursive_directory_iterator(storage / kind))
      EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  EXPECT_TRUE(!fs::exists(partialFolder()) || fs::is_empty(partialFolder()));
  const auto lines = log();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "The files of content 2 were downloaded again"), lines.end());
}

// Whatever fails, the answer is "not whole" with a line that says why, and
// the files the library held stay exactly as they were.
TEST_F(DownloadAgainTest, FailuresLeaveTheOldFilesAsTheyWereAndSayWhy) {
  struct Case {
    const char* name;
    std::function<void(DownloadAgainTest&)> arrange;
    std::int64_t content;
    const char* cause;  // a part of the line that says why
  };
  const std::vector<Case> cases = {
      {"the server does not answer", [](DownloadAgainTest& t) { t.server->stop(); }, 1,
       "Cause: the content server gave no answer"},
      {"the content is no longer listed",
       [](DownloadAgainTest& t) {
         const int port = t.server->port();
         t.server->stop();
         t.startServer(frenchCorpus(false), port);
       },
       1, "Cause: the content server no longer lists it"},
      {"the file is gone from the server",
       [](DownloadAgainTest& t) {
         t.server->setFaultHook([](const cs::RequestInfo& request) {
           return request.path == "/storage/contents/fr-1-2.pdf" ? cs::Fault::withStatus(404) : cs::Fault::none();
         });
       },
       1, "Cause: HTTP status 404"},
      {"the transfer breaks off",
       [](DownloadAgainTest& t) {
         t.server->setFaultHook([](const cs::RequestInfo& request) {
           return request.path == "/storage/contents/fr-1-2.pdf" ? cs::Fault::dropAfter(5000) : cs::Fault::none();
         });
       },
       1, "Downloading fr-1-2.pdf again failed"},
      {"the disk is full",
       [](DownloadAgainTest& t) {
         t.engine.reset();
         t.options.diskSpace = [](const std::string&) { return std::optional<DiskSpace>(DiskSpace{1000, 10}); };
         t.startEngine();
       },
       1, "Cause: Not enough disk space"},
      {"an unknown content", [](DownloadAgainTest&) {}, 99, "Cause: the library holds no such content"},
  };
  downloadFrench();
  const int port = server->port();
  fs::remove(attachment(1, 1));
  writeFile(attachment(1, 2), "damaged");
  const std::string picture1 = readFile(picture(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on the library as downloaded, against the whole corpus.
    engine.reset();
    server->stop();
    startServer(corpus, port);
    options.diskSpace = diskSpaceOf;
    startEngine();
    c.arrange(*this);
    const std::size_t linesBefore = log().size();
    Heard heard;
    engine->setProgress(heard.into());
    engine->requestDownloadAgain(c.content);
    engine->serveDownloadsAgain();

    ASSERT_EQ(heard.finished, (std::vector<std::pair<std::int64_t, bool>>{{c.content, false}}));
    EXPECT_EQ(readFile(attachment(1, 2)), "damaged");
    EXPECT_EQ(readFile(picture(1)), picture1);
    EXPECT_EQ(count("content_attachments"), 7);
    for (const char* kind : {"contents", "images"})
      for (const auto& entry : fs::recursive_directory_iterator(storage / kind))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
    const auto all = log();
    const std::vector<std::string> lines(all.begin() + static_cast<long>(linesBefore), all.end());
    const std::string failed = "Downloading the files of content " + std::to_string(c.content) + " again failed";
    EXPECT_NE(std::find(lines.begin(), lines.end(), failed), lines.end());
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(c.cause) != std::string::npos; }),
              lines.end()) << c.cause;
  }
}

// A request made while an operation runs is served between two of its
// contents, and the run goes on after it as if nothing had happened.
TEST_F(DownloadAgainTest, ARequestDuringARunIsServedBetweenTwoContents) {
  downloadFrench();
  fs::remove(attachment(1, 1));
  // A second download of the language stores the three contents again.
  db().execute("UPDATE sync_operations SET is_completed = 0, is_running = 0, last_content_id = NULL");
  Heard heard;
  SyncProgress progress;
  progress.contentStored = [&](std::int64_t, std::int64_t stored) {
    if (stored == 2) engine->requestDownloadAgain(1);
  };
  engine->setProgress(heard.into(progress));
  engine->synchronize();

  ASSERT_EQ(heard.finished, (std::vector<std::pair<std::int64_t, bool>>{{1, true}}));
  EXPECT_EQ(readFile(attachment(1, 1)), served("contents/fr-1-1.pdf"));
  const auto lines = log();
  const auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  const auto served = at("Downloading the files of content 1 again");
  ASSERT_LT(served, static_cast<long>(lines.size()));
  // After the second content with its files and author, before the third.
  EXPECT_GT(served, at("Updating content Title fr-2"));
  EXPECT_LT(served, at("Updating content Title fr-3"));
  EXPECT_EQ(lines[served - 1], "Synching Authors");
  EXPECT_EQ(db().query("SELECT is_completed FROM sync_operations WHERE is_update == 0").at(0)["is_completed"], Value(1));
}

// While the loop waits for its next pass, a request is served at once, and
// the pass keeps its time.
TEST_F(DownloadAgainTest, AWaitingLoopServesARequestAtOnceWithoutAPass) {
  downloadFrench();
  fs::remove(picture(3));
  Heard heard;
  engine->setProgress(heard.into());
  Scheduler scheduler(std::chrono::hours(1));
  std::mutex passMutex;
  std::condition_variable passEnded;
  int passes = 0;
  scheduler.setPassObserver([&] {
    std::lock_guard lock(passMutex);
    ++passes;
    passEnded.notify_all();
  });
  scheduler.schedule(*engine);
  {
    std::unique_lock lock(passMutex);
    ASSERT_TRUE(passEnded.wait_for(lock, std::chrono::seconds(30), [&] { return passes == 1; }));
  }
  engine->requestDownloadAgain(3);
  scheduler.wake();
  ASSERT_TRUE(heard.waitForAnswers(1));
  scheduler.stop();
  EXPECT_EQ(heard.finished.front(), (std::pair<std::int64_t, bool>{3, true}));
  EXPECT_EQ(readFile(picture(3)), served("images/fr-3.png"));
  EXPECT_EQ(passes, 1);
}
