// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

#include "api/http.h"
#include "constants/config.h"
#include "database/db_api.h"
#include "engine_fixture.h"
#include "outcome.h"
#include "utils/paths.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

cs::Corpus killCorpus() {
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= 30; ++i) corpus.contents.push_back(makeContent(i, "en", true, i % 3 == 0, 2));
  addFilesFor(corpus);
  // Large enough files that a kill often lands inside a transfer.
  for (auto& [path, body] : corpus.files)
    if (path.rfind("contents/", 0) == 0) body.append(std::string(200 * 1024, 'b'));
  return corpus;
}

}  // namespace

// The program ends at a random moment of a download; a later start resumes
// and ends with what an uninterrupted run stores, and no partial file. The
// run is a forked copy of the test process, killed: POSIX only. (The moments
// made by hand below are checked on every system.)
TEST_F(EngineTest, ARunKilledAtARandomMomentResumesToTheSameResult) {
  startServer(killCorpus());
  // The outcome of an uninterrupted run, in a folder of its own.
  Outcome expected;
  {
    TempDir reference;
    SynchronizerOptions o;
    o.workingDirectory = reference.path().string();
    Synchronizer uninterrupted(o);
    ASSERT_EQ(uninterrupted.startupSync(), StartupState::noSyncOperations);
    auto& db = *uninterrupted.database();
    API::insertSyncOperation(db, "en", db.query("SELECT id FROM languages WHERE abr == 'en'").at(0)["id"].asInt(), true);
    uninterrupted.synchronize();
    expected = outcomeOf(db, reference.path() / "storage");
    ASSERT_EQ(expected.contents.size(), 30u);
  }

  std::mt19937 random(std::random_device{}());
  startEngine();
  queue("en", true);
  engine.reset();
  // Slow the files down so that the run lasts long enough to be cut, with
  // pages and files in flight side by side behind a far server's wait.
  server->setAnswerDelay(std::chrono::milliseconds(10));
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path.find("/storage/contents/") != std::string::npos
               ? cs::Fault::stallMidBody(64 * 1024, std::chrono::milliseconds(15))
               : cs::Fault::none();
  });
  for (int kill = 0; kill < 3; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Synchronizer run(options);
      if (run.startupSync() == StartupState::error) _exit(3);
      run.synchronize();
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 600)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
  }
  server->setFaultHook({});
  server->setAnswerDelay(std::chrono::milliseconds(0));
  // A later start resumes the running operation from its mark.
  engine = std::make_unique<Synchronizer>(options);
  ASSERT_NE(engine->startupSync(), StartupState::error);
  engine->synchronize();

  EXPECT_EQ(outcomeOf(db(), dir.path() / "storage"), expected);
  EXPECT_EQ(db().query("PRAGMA integrity_check").at(0)["integrity_check"], Value("ok"));
  EXPECT_EQ(db().query("SELECT is_completed FROM sync_operations").at(0)["is_completed"], Value(1));
  // No partial download is left behind.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    EXPECT_FALSE(entry.is_regular_file() && entry.path().parent_path() == partialFolder()) << entry.path();
}
#endif

// The state each moment of one file's download leaves when the program is
// killed there, made by hand on a finished run: a later start ends with what
// the uninterrupted run stored, and nothing in the folder of partial
// downloads. The moments after the rename into place (before the validator
// is removed, before the attachment's row is written) are so short that the
// random kills above land in them only now and then.
TEST_F(EngineTest, EveryMomentOfAKilledDownloadResumesToTheSameResult) {
  enum class Kept { nothing, empty, firstBytes, whole, fetchedAhead };
  struct Moment {
    const char* what;
    bool image;        // the content's picture, else its first attachment
    bool inPlace;      // the file under its final name
    Kept temporary;    // the bytes under the temporary name
    bool validator;    // beside the temporary name
    bool rowWritten;   // the attachment's row
  };
  const std::vector<Moment> moments = {
      {"a validator without its bytes", false, false, Kept::nothing, true, false},
      {"validator written, no byte yet", false, false, Kept::empty, true, false},
      {"cut in the middle", false, false, Kept::firstBytes, true, false},
      {"whole, validator kept, not yet renamed", false, false, Kept::whole, true, false},
      {"whole, validator removed, not yet renamed", false, false, Kept::whole, false, false},
      {"fetched ahead whole, its content not yet reached", false, false, Kept::fetchedAhead, false, false},
      {"picture fetched ahead whole, its content not yet reached", true, false, Kept::fetchedAhead, false, false},
      {"renamed, validator not yet removed", false, true, Kept::nothing, true, false},
      {"renamed and cleaned, row not yet written", false, true, Kept::nothing, false, false},
      {"picture renamed, validator not yet removed", true, true, Kept::nothing, true, true},
  };
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= 3; ++i) corpus.contents.push_back(makeContent(i, "en", true, false, 2));
  addFilesFor(corpus);
  startServer(corpus);
  options.http.connectTimeoutSeconds = 2;
  options.http.lowSpeedSeconds = 1;

  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.what);
    TempDir work;
    options.workingDirectory = work.path().string();
    const fs::path storage = work.path() / "storage";
    Outcome expected;
    std::string stored;
    std::string url;
    {
      Synchronizer uninterrupted(options);
      ASSERT_EQ(uninterrupted.startupSync(), StartupState::noSyncOperations);
      Database& db = *uninterrupted.database();
      API::insertSyncOperation(db, "en", db.query("SELECT id FROM languages WHERE abr == 'en'").at(0)["id"].asInt(), true);
      uninterrupted.synchronize();
      expected = outcomeOf(db, storage);
      ASSERT_EQ(expected.contents.size(), 3u);
      stored = db.query(moment.image
                            ? "SELECT image AS file FROM contents WHERE source_content_id == 2"
                            : "SELECT a.file FROM content_attachments a JOIN contents c ON c.id == a.content_id"
                              " WHERE c.source_content_id == 2 ORDER BY a.url LIMIT 1")
                   .at(0)["file"].toString();
      url = moment.image ? Config::storageBase() + corpus.contents[1]["image"].get<std::string>()
                         : db.query("SELECT url FROM content_attachments WHERE file == ?", {stored})
                               .at(0)["url"].toString();
      if (!moment.rowWritten) db.execute("DELETE FROM content_attachments WHERE file == ?", {stored});
      // Killed while the operation was running.
      db.execute("UPDATE sync_operations SET is_completed = 0, is_running = 1, operation_end = NULL");
    }

    const std::string target = work.path().string() + stored;
    const std::string whole = readFile(target);
    ASSERT_FALSE(whole.empty());
    const FileDownloader names(paths::partialDownloadsPath(work.path().string()));
    const std::string temporary = names.temporaryPathFor(url);
    fs::create_directories(fs::path(temporary).parent_path());
    if (!moment.inPlace) fs::remove(target);
    if (moment.temporary == Kept::fetchedAhead) {
      std::ofstream(names.finishedPathFor(url), std::ios::binary) << whole;
    } else if (moment.temporary != Kept::nothing) {
      const std::size_t bytes = moment.temporary == Kept::whole        ? whole.size()
                                : moment.temporary == Kept::firstBytes ? whole.size() / 2
                                                                       : 0;
      std::ofstream(temporary, std::ios::binary) << whole.substr(0, bytes);
    }
    // A validator the server no longer answers to, so the file comes whole.
    if (moment.validator) std::ofstream(temporary + FileDownloader::kValidatorSuffix) << "\"gone\"";

    Synchronizer resumed(options);
    ASSERT_NE(resumed.startupSync(), StartupState::error);
    resumed.synchronize();
    EXPECT_EQ(outcomeOf(*resumed.database(), storage), expected);
    EXPECT_EQ(readFile(target), whole);
    EXPECT_EQ(resumed.database()->query("SELECT is_completed FROM sync_operations").at(0)["is_completed"], Value(1));
    for (const auto& entry : fs::directory_iterator(fs::path(temporary).parent_path()))
      ADD_FAILURE() << "left behind: " << entry.path();
  }
}
