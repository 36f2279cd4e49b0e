// SPDX-License-Identifier: GPL-3.0-or-later
// Files and pages fetched side by side against a server that waits before
// every answer, as a far one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "database/db_api.h"
#include "engine_fixture.h"
#include "outcome.h"
#include "tcp_connections.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

// 45 English contents over three pages of 20, each with a picture and two
// attachments; every fifth declares a size that makes its files large.
// Content 9 shares its first attachment with content 8, and content 13
// lacks its Arabic title, so its turn fails after its files were fetched.
cs::Corpus farCorpus() {
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= 45; ++i) {
    json content = makeContent(i, "en", true, i % 4 == 0, 2);
    if (i % 5 == 0)
      for (json& attachment : content["attachments"]) attachment["size"] = 64ll * 1024 * 1024;
    if (i == 9) content["attachments"][0]["url"] = "{server}/storage/contents/en-8-1.pdf";
    if (i == 13) content.erase("name_ar");
    corpus.contents.push_back(content);
  }
  addFilesFor(corpus);
  for (auto& [path, body] : corpus.files)
    if (path.rfind("contents/", 0) == 0) body.append(std::string(30 * 1024, 'f'));
  return corpus;
}

// The log's lines, with the working folder's path taken out.
std::vector<std::string> runLog(const fs::path& folder) {
  std::vector<std::string> lines = logMessages((folder / "log.txt").string());
  const std::string path = folder.string();
  for (std::string& line : lines)
    for (std::size_t at; (at = line.find(path)) != std::string::npos;) line.replace(at, path.size(), "WORK");
  return lines;
}

// A download of `abr` for Muslims run to its end by a fresh engine on
// `options`, with the most connections the server had at any request;
// `fault` answers each request.
struct CountedRun {
  std::unique_ptr<Synchronizer> engine;
  int mostConnections = 0;
};

CountedRun downloadCountingConnections(cs::ContentServer& server, const SynchronizerOptions& options,
                                       const std::string& abr, cs::FaultHook fault = {}) {
  CountedRun run;
  std::atomic<int> most{0};
  const int port = server.port();
  server.setFaultHook([&, port](const cs::RequestInfo& request) {
    most = std::max(most.load(), establishedConnectionsTo(port));
    return fault ? fault(request) : cs::Fault::none();
  });
  run.engine = std::make_unique<Synchronizer>(options);
  EXPECT_EQ(run.engine->startupSync(), StartupState::noSyncOperations);
  Database& db = *run.engine->database();
  API::insertSyncOperation(db, abr, db.query("SELECT id FROM languages WHERE abr == ?", {abr}).at(0)["id"].asInt(), true);
  run.engine->synchronize();
  server.setFaultHook({});
  run.mostConnections = most.load();
  return run;
}

}  // namespace

// The same download, once with every file and page fetched at its turn and
// once with transfers side by side, against a server 20 ms away and a
// transfer that fails twice before it comes whole: the same rows, files,
// search texts and log lines, in the same order; nothing left in the folder
// of partial downloads; and every other file asked for once.
TEST_F(EngineTest, TransfersSideBySideStoreExactlyWhatOneAtATimeStores) {
  startServer(farCorpus());
  server->setAnswerDelay(std::chrono::milliseconds(20));
  struct Run {
    Outcome outcome;
    std::vector<std::string> log;
    std::vector<std::string> requests;
    int mostConnections = 0;
  };
  const auto run = [&](bool fetchAhead) {
    TempDir work;
    SynchronizerOptions o = options;
    o.workingDirectory = work.path().string();
    o.fetchAhead = fetchAhead;
    server->clearRequestLog();
    const CountedRun counted = downloadCountingConnections(*server, o, "en", [](const cs::RequestInfo& request) {
      return request.path == "/storage/contents/en-7-2.pdf" && request.pathCount <= 2 ? cs::Fault::dropAfter(1000)
                                                                                       : cs::Fault::none();
    });
    Database& db = *counted.engine->database();
    Run result{outcomeOf(db, work.path() / "storage"), runLog(work.path()), {}, counted.mostConnections};
    // Content 13's files are fetched ahead of a turn that fails; the rest
    // is asked for alike.
    for (const auto& request : server->requestLog())
      if (request.target.find("en-13") == std::string::npos) result.requests.push_back(request.target);
    std::sort(result.requests.begin(), result.requests.end());
    EXPECT_EQ(db.query("SELECT is_completed FROM sync_operations WHERE is_update == 0").at(0)["is_completed"], Value(1));
    return result;
  };
  const Run serial = run(false);
  const Run parallel = run(true);

  EXPECT_EQ(parallel.outcome, serial.outcome);
  EXPECT_EQ(parallel.log, serial.log);
  for (std::size_t i = 0; i < std::min(parallel.log.size(), serial.log.size()); ++i)
    if (parallel.log[i] != serial.log[i]) {
      ADD_FAILURE() << "line " << i << ": " << parallel.log[i] << " / " << serial.log[i];
      break;
    }
  EXPECT_EQ(parallel.requests, serial.requests);
  // The failing file was retried as always, twice, and then came whole.
  EXPECT_EQ(std::count_if(parallel.log.begin(), parallel.log.end(),
                          [](const std::string& line) { return line.rfind("Downloading error = ", 0) == 0; }),
            2);
  EXPECT_EQ(std::count(parallel.requests.begin(), parallel.requests.end(), "/storage/contents/en-7-2.pdf"), 3);
  // Every other file was asked for once (the shared one once per content).
  for (const std::string& target : parallel.requests) {
    if (target.rfind("/storage/", 0) != 0 || target == "/storage/contents/en-7-2.pdf") continue;
    const auto times = std::count(parallel.requests.begin(), parallel.requests.end(), target);
    EXPECT_EQ(times, target == "/storage/contents/en-8-1.pdf" ? 2 : 1) << target;
  }
  // The contents are all there but the one without its Arabic title.
  EXPECT_EQ(parallel.outcome.contents.size(), 44u);
  // One at a time used one connection; side by side used several, and
  // never more than the limit.
  EXPECT_EQ(serial.mostConnections, 1);
  EXPECT_EQ(parallel.outcome.files.size(), serial.outcome.files.size());
  EXPECT_GT(parallel.mostConnections, 1);
  EXPECT_LE(parallel.mostConnections, TransferLimits{}.connectionsPerHost);
}

// However many transfers wait, the server sees at most the limit's number
// of connections from the engine.
TEST_F(EngineTest, TheConnectionsToTheServerStayWithinTheLimit) {
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= 40; ++i) corpus.contents.push_back(makeContent(i, "fr", true, false, 3));
  addFilesFor(corpus);
  startServer(corpus);
  server->setAnswerDelay(std::chrono::milliseconds(30));
  for (const int limit : {2, 6}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    TempDir work;
    options.workingDirectory = work.path().string();
    options.transfers.connectionsPerHost = limit;
    const CountedRun run = downloadCountingConnections(*server, options, "fr");
    Database& db = *run.engine->database();
    EXPECT_EQ(db.query("SELECT count(*) AS n FROM content_attachments WHERE file IS NOT NULL").at(0)["n"], Value(120));
    EXPECT_LE(run.mostConnections, limit);
    EXPECT_GE(run.mostConnections, 2);
  }
}

// A file fetched ahead is asked for once, however often it is asked ahead,
// and its placing moves it without another request; what a run leaves
// fetched ahead is placed by a later one without a request, unless the run
// removed it.
TEST_F(EngineTest, AFileFetchedAheadIsAskedForOnceAndPlacedWithoutAnotherRequest) {
  cs::Corpus corpus = baseCorpus();
  corpus.files["contents/a.bin"] = std::string(300'000, 'a');
  corpus.files["contents/b.bin"] = std::string(200'000, 'b');
  startServer(corpus);
  FileDownloader names(partialFolder(), options.http);
  const std::string a = server->baseUrl() + "/storage/contents/a.bin";
  const std::string b = server->baseUrl() + "/storage/contents/b.bin";
  const auto requestsFor = [&](const std::string& name) {
    int n = 0;
    for (const auto& request : server->requestLog()) n += request.path == "/storage/contents/" + name;
    return n;
  };
  {
    TransferPool pool(names);
    pool.fetchAhead({a});
    pool.fetchAhead({a});
    pool.fetchAhead({b});
    const auto placed = pool.place({a}, (dir.path() / "storage/contents/1/a.bin").string());
    ASSERT_TRUE(placed.ok) << placed.error;
    EXPECT_EQ(readFile(dir.path() / "storage/contents/1/a.bin"), corpus.files["contents/a.bin"]);
    EXPECT_EQ(requestsFor("a.bin"), 1);
    // b is whole in the partial folder once its transfer ends; the pool is
    // dropped before b is placed.
    while (!fs::exists(names.finishedPathFor(b))) pool.pump();
  }
  EXPECT_FALSE(fs::exists(names.finishedPathFor(a)));
  const auto later = names.download(b, (dir.path() / "storage/contents/2/b.bin").string());
  ASSERT_TRUE(later.ok) << later.error;
  EXPECT_EQ(readFile(dir.path() / "storage/contents/2/b.bin"), corpus.files["contents/b.bin"]);
  EXPECT_EQ(requestsFor("b.bin"), 1);
  EXPECT_TRUE(fs::is_empty(partialFolder()));

  // Removed at the end: nothing asks for it.
  {
    TransferPool pool(names);
    pool.fetchAhead({a});
    while (!fs::exists(names.finishedPathFor(a))) pool.pump();
    pool.cancelAll(true);
  }
  EXPECT_TRUE(fs::is_empty(partialFolder()));
}

// Leaving a source for good (a neighbour that went away), what was fetched
// ahead from it goes: no later request asks for those addresses again. That
// holds for a transfer cut before the leave, which kept its bytes and its
// validator for a resume, as for one still running or whole.
TEST_F(EngineTest, LeavingASourceRemovesWhatWasFetchedAheadFromItCutBeforeOrNot) {
  constexpr std::uint64_t kCutAt = 100'000;
  cs::Corpus corpus = baseCorpus();
  corpus.files["contents/cut.bin"] = std::string(400'000, 'c');
  corpus.files["contents/whole.bin"] = std::string(1'000, 'w');
  startServer(corpus);
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path == "/storage/contents/cut.bin" ? cs::Fault::dropAfter(kCutAt) : cs::Fault::none();
  });
  FileDownloader names(partialFolder(), options.http);
  const std::string cut = server->baseUrl() + "/storage/contents/cut.bin";
  const std::string whole = server->baseUrl() + "/storage/contents/whole.bin";
  const auto biggestPartial = [&] {
    std::uintmax_t biggest = 0;
    for (const auto& entry : fs::directory_iterator(partialFolder()))
      biggest = std::max(biggest, entry.file_size());
    return biggest;
  };
  {
    TransferPool pool(names);
    pool.fetchAhead({cut});
    pool.fetchAhead({whole});
    while (!fs::exists(names.finishedPathFor(whole)) || biggestPartial() < kCutAt) pool.pump();
    // The dropped connection is seen by the next moves.
    for (int i = 0; i < 50; ++i) {
      pool.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(fs::is_empty(partialFolder()));
    pool.cancelAll(true);
    EXPECT_TRUE(fs::is_empty(partialFolder()));
  }
}

// However long the listing, only so many files are ahead at once; those
// asked for beyond are fetched at their turn. A file placed retires the
// finished ones asked for before it that were never placed.
TEST_F(EngineTest, FilesAheadAreBoundedAndThoseNeverPlacedAreRetired) {
  constexpr int kFiles = static_cast<int>(TransferPool::kMostAhead) + 20;
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= kFiles; ++i) corpus.files["contents/" + std::to_string(i) + ".bin"] = std::to_string(i);
  startServer(corpus);
  const auto url = [&](int i) { return server->baseUrl() + "/storage/contents/" + std::to_string(i) + ".bin"; };
  FileDownloader names(partialFolder(), options.http);
  TransferPool pool(names);
  for (int i = 1; i <= kFiles; ++i) pool.fetchAhead({url(i)});
  // Every file ahead has come whole, so the server has answered each.
  const auto allAheadFinished = [&] {
    for (int i = 1; i <= static_cast<int>(TransferPool::kMostAhead); ++i)
      if (!fs::exists(names.finishedPathFor(url(i)))) return false;
    return true;
  };
  while (!allAheadFinished()) pool.pump();
  EXPECT_EQ(server->requestLog().size(), TransferPool::kMostAhead);
  // File 3 placed: 1 and 2, finished and never placed, are gone with it.
  ASSERT_TRUE(pool.place({url(3)}, (dir.path() / "storage/contents/3/3.bin").string()).ok);
  EXPECT_FALSE(fs::exists(names.finishedPathFor(url(1))));
  EXPECT_FALSE(fs::exists(names.finishedPathFor(url(2))));
  EXPECT_TRUE(fs::exists(names.finishedPathFor(url(4))));
  // One beyond the bound comes at its turn.
  const auto beyond = pool.place({url(kFiles)}, (dir.path() / "storage/contents/9/last.bin").string());
  ASSERT_TRUE(beyond.ok) << beyond.error;
  EXPECT_EQ(readFile(dir.path() / "storage/contents/9/last.bin"), std::to_string(kFiles));
  EXPECT_EQ(server->requestLog().size(), TransferPool::kMostAhead + 1);
}

// A stop ends the wait for a file at once: the transfers in flight are cut
// (their bytes kept for the next attempt) and the queued ones never start.
TEST_F(EngineTest, AStopCutsTheTransfersInFlightAndStartsNoOther) {
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= 12; ++i) corpus.files["contents/" + std::to_string(i) + ".bin"] = std::string(400'000, 'x');
  startServer(corpus);
  server->setFaultHook([](const cs::RequestInfo&) {
    return cs::Fault::stallMidBody(100'000, std::chrono::milliseconds(5000));
  });
  FileDownloader names(partialFolder(), options.http);
  std::atomic<bool> stop{false};
  TransferPool pool(names);
  pool.setStopFlag(&stop);
  for (int i = 1; i <= 12; ++i) pool.fetchAhead({server->baseUrl() + "/storage/contents/" + std::to_string(i) + ".bin"});
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
  });
  const auto started = std::chrono::steady_clock::now();
  const auto result = pool.place({server->baseUrl() + "/storage/contents/1.bin"},
                                 (dir.path() / "storage/contents/1/1.bin").string());
  stopper.join();
  EXPECT_FALSE(result.ok);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  // Six in flight (the connections' limit) were cut; the others never asked.
  EXPECT_EQ(server->requestLog().size(), 6u);
  EXPECT_EQ(pool.mostInFlight(), 6);
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(partialFolder()))
    kept += entry.path().extension() == FileDownloader::kTemporarySuffix && fs::file_size(entry.path()) > 0;
  EXPECT_EQ(kept, 6);
}
