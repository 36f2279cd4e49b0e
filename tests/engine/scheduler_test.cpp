// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>

#include "database/scheduler.h"
#include "database/db_api.h"
#include "engine_fixture.h"

using namespace vexalo;
using namespace vexalo::fixture;

TEST_F(EngineTest, OneLoopPerSchedulerAndALaterCallCutsTheWaitShort) {
  cs::Corpus corpus = baseCorpus();
  corpus.contents.push_back(makeContent(1, "fr", true, false));
  addFilesFor(corpus);
  startServer(corpus);
  startEngine();

  std::atomic<int> passes{0};
  Scheduler scheduler(std::chrono::hours(1));
  scheduler.setPassObserver([&passes] { ++passes; });
  scheduler.schedule(*engine);
  for (int i = 0; i < 200 && passes < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(passes.load(), 1);
  EXPECT_TRUE(scheduler.isRunning());

  // The loop now waits an hour; queuing and scheduling again starts the next
  // pass at once, in the same loop.
  {
    Database ui = Database::openExisting(engine->databasePath());
    API::insertSyncOperation(ui, "fr", languageId("fr"), true);
  }
  scheduler.schedule(*engine);
  for (int i = 0; i < 300 && passes < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(passes.load(), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(passes.load(), 2);  // no second loop running passes of its own

  scheduler.stop();
  EXPECT_FALSE(scheduler.isRunning());
  EXPECT_EQ(count("contents"), 1);
  EXPECT_EQ(db().query("SELECT count(*) AS n FROM sync_operations WHERE is_completed == 1").at(0)["n"], Value(1));
}

TEST_F(EngineTest, StoppingEndsALongDownloadPromptly) {
  cs::Corpus corpus = baseCorpus();
  corpus.contents.push_back(makeContent(1, "fr", true, false));
  addFilesFor(corpus);
  corpus.files["contents/fr-1-1.pdf"] = std::string(4 * 1024 * 1024, 'v');
  startServer(corpus);
  startEngine();
  queue("fr", true);
  // The file trickles: headers and a little of the body, then a long wait.
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.target.find("fr-1-1.pdf") != std::string::npos
               ? cs::Fault::stallMidBody(1000, std::chrono::seconds(20))
               : cs::Fault::none();
  });
  options.http.lowSpeedSeconds = 30;
  engine = std::make_unique<Synchronizer>(options);
  ASSERT_NE(engine->startupSync(), StartupState::error);
  Scheduler scheduler;
  scheduler.schedule(*engine);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto asked = std::chrono::steady_clock::now();
  scheduler.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  // The cut transfer left no file under its final name; what it received
  // waits under its temporary name, for the next attempt to go on from.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "storage")) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name, "fr-1-1.pdf") << entry.path();
  }
  Row op = db().query("SELECT * FROM sync_operations").at(0);
  EXPECT_EQ(op["is_completed"], Value(0));
  EXPECT_EQ(op["is_running"], Value(1));

  // The next start goes on from the bytes received before the stop.
  server->setFaultHook({});
  server->clearRequestLog();
  engine = std::make_unique<Synchronizer>(options);
  ASSERT_NE(engine->startupSync(), StartupState::error);
  engine->synchronize();
  EXPECT_EQ(db().query("SELECT is_completed FROM sync_operations").at(0)["is_completed"], Value(1));
  bool resumed = false;
  for (const auto& request : server->requestLog())
    if (request.path.find("fr-1-1.pdf") != std::string::npos && request.range == "bytes=1000-") resumed = true;
  EXPECT_TRUE(resumed);
  Rows file = db().query("SELECT file FROM content_attachments");
  ASSERT_EQ(file.size(), 1u);
  std::ifstream in(dir.path() / file[0]["file"].asText().substr(1), std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(body, std::string(4 * 1024 * 1024, 'v'));
}

TEST_F(EngineTest, WhileTheServerIsAwayTheWaitAsksForItAndTheNextRunFollowsItsReturn) {
  cs::Corpus corpus = baseCorpus();
  corpus.contents.push_back(makeContent(1, "fr", true, false));
  addFilesFor(corpus);
  startServer(corpus);
  startEngine();
  const int port = server->port();
  server->stop();
  const std::int64_t operation = queue("fr", true);

  std::atomic<int> passes{0};
  std::atomic<int> runsStarted{0};
  std::atomic<bool> reachable{true};
  SyncProgress progress;
  progress.operationChanged = [&runsStarted](std::int64_t, bool running) {
    if (running) ++runsStarted;
  };
  progress.serverReachability = [&reachable](bool answered) { reachable = answered; };
  engine->setProgress(progress);
  // Without the probe the next pass would be an hour away.
  Scheduler scheduler(std::chrono::hours(1));
  scheduler.setPassObserver([&passes] { ++passes; });
  scheduler.schedule(*engine);
  const auto waitUntil = [](const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  };
  ASSERT_TRUE(waitUntil([&] { return passes == 1; }, std::chrono::seconds(10)));
  EXPECT_FALSE(reachable.load());
  EXPECT_EQ(runsStarted.load(), 1);

  // Longer than a probe's interval away: the unanswered probes start no run
  // and add nothing to the log.
  const std::size_t logLines = log().size();
  std::this_thread::sleep_for(Scheduler::kProbeInterval + std::chrono::seconds(2));
  EXPECT_EQ(passes.load(), 1);
  EXPECT_EQ(runsStarted.load(), 1);
  EXPECT_EQ(log().size(), logLines);

  // Back where it was: a probe finds it, and the run starts within 10 s.
  startServer(corpus, port);
  EXPECT_TRUE(waitUntil([&] { return runsStarted >= 2; }, std::chrono::seconds(10)));
  EXPECT_TRUE(reachable.load());
  ASSERT_TRUE(waitUntil([&] { return passes >= 2; }, std::chrono::seconds(30)));
  scheduler.stop();
  EXPECT_EQ(count("contents"), 1);
  EXPECT_EQ(db().query("SELECT is_completed FROM sync_operations WHERE id == ?", {operation})
                .at(0)["is_completed"],
            Value(1));
}
