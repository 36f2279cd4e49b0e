// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program on one machine: A fills its library from the
// reference content server and shares it; B downloads from A.
#include "share/library_share.h"
#include "share/library_catalog.h"
#include "share/library_probe.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <thread>

#include "database/db_api.h"
#include "engine_fixture.h"
#include "outcome.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

// The outcome with each attachment's address cut to its file name: B's
// addresses are A's, A's are the content server's.
Outcome withoutAddresses(Outcome outcome) {
  for (std::string& attachment : outcome.attachments) {
    const std::size_t url = attachment.find(' ');
    const std::size_t flag = attachment.rfind(' ');
    const std::string address = attachment.substr(url + 1, flag - url - 1);
    if (address.find('?') != std::string::npos) continue;  // a link stays as it is
    attachment = attachment.substr(0, url + 1) + address.substr(address.rfind('/') + 1) + attachment.substr(flag);
  }
  return outcome;
}

class LibraryShareTest : public EngineTest {
 protected:
  // A: 30 French contents for Muslims (two pages), pictures, two attachments
  // each, one name with an escape and one link.
  void SetUp() override {
    cs::Corpus corpus = baseCorpus();
    for (int i = 1; i <= 30; ++i) corpus.contents.push_back(makeContent(i, "fr", true, i % 3 == 0, 2));
    corpus.contents[3]["attachments"][1]["url"] = "{server}/storage/contents/a%20b.pdf";
    corpus.contents[4]["attachments"][1]["url"] = "https://video.example.invalid/watch?v=5";
    // A language that A does not hold.
    for (int i = 101; i <= 104; ++i) corpus.contents.push_back(makeContent(i, "en", true, false, 1));
    addFilesFor(corpus);
    corpus.files["contents/a b.pdf"] = "escaped name";
    startServer(corpus);
    startEngine();
    queue("fr", true);
    engine->synchronize();
    share = std::make_unique<LibraryShare>(LibraryShare::Options{dir.path().string(), 0, "127.0.0.1", 8});
    shareBase = "http://127.0.0.1:" + std::to_string(share->start());
    server->clearRequestLog();
  }

  // B: another copy in its own folder, against the content server, with A
  // as its neighbour.
  std::unique_ptr<Synchronizer> startCopy(const TempDir& folder, SynchronizerOptions b = {}) {
    if (b.workingDirectory.empty()) b = options;
    b.workingDirectory = folder.path().string();
    auto copy = std::make_unique<Synchronizer>(b);
    EXPECT_EQ(copy->startupSync(), StartupState::noSyncOperations);
    copy->setNeighbour(shareBase);
    return copy;
  }
  static void queueIn(Synchronizer& copy, const std::string& abr, bool muslim) {
    Database& db = *copy.database();
    API::insertSyncOperation(db, abr, db.query("SELECT id FROM languages WHERE abr == ?", {abr}).at(0)["id"].asInt(), muslim);
  }
  // The languages whose contents the content server listed, in order.
  std::vector<std::string> languagesListedByServer() const {
    std::vector<std::string> languages;
    for (const auto& request : server->requestLog())
      if (request.path.find("/internal-content") != std::string::npos) languages.push_back(request.param("lang"));
    return languages;
  }
  // Every content of B once, whatever way it came.
  static void expectNoDuplicates(Database& db) {
    EXPECT_EQ(db.query("SELECT count(*) AS n FROM contents").at(0)["n"],
              db.query("SELECT count(DISTINCT source_content_id) AS n FROM contents").at(0)["n"]);
    EXPECT_EQ(db.query("SELECT count(*) AS n FROM content_attachments").at(0)["n"],
              db.query("SELECT count(*) AS n FROM (SELECT DISTINCT content_id, coalesce(file, url) FROM content_attachments)").at(0)["n"]);
  }
  static bool logHas(const TempDir& folder, const std::string& line) {
    const auto lines = logMessages(folder.file("log.txt"));
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::unique_ptr<LibraryShare> share;
  std::string shareBase;
};

}  // namespace

TEST_F(LibraryShareTest, ACopyPointedAtASharedLibraryDownloadsTheSameRowsAndFiles) {
  TempDir other;
  SynchronizerOptions b = options;
  b.workingDirectory = other.path().string();
  Config::setServerBase(shareBase);
  Synchronizer copy(b);
  ASSERT_EQ(copy.startupSync(), StartupState::noSyncOperations);
  Database& db = *copy.database();
  EXPECT_EQ(db.query("SELECT count(*) AS n FROM languages").at(0)["n"], Value(3));
  API::insertSyncOperation(db, "fr", db.query("SELECT id FROM languages WHERE abr == 'fr'").at(0)["id"].asInt(), true);
  copy.synchronize();
  EXPECT_EQ(db.query("SELECT is_completed FROM sync_operations WHERE is_update == 0").at(0)["is_completed"], Value(1));

  const Outcome fromA = withoutAddresses(outcomeOf(db, other.path() / "storage"));
  const Outcome a = withoutAddresses(outcomeOf(this->db(), dir.path() / "storage"));
  EXPECT_EQ(fromA, a);
  EXPECT_EQ(fromA.contents.size(), 30u);
  // Nothing came from the content server meanwhile.
  EXPECT_TRUE(server->requestLog().empty());
  // B's files came from A's addresses.
  const Rows files = db.query("SELECT url FROM content_attachments WHERE file IS NOT NULL");
  ASSERT_FALSE(files.empty());
  for (const Row& row : files) EXPECT_EQ(row["url"].asText().rfind(shareBase + "/storage/contents/", 0), 0u) << row["url"].toString();
}

// The other audience, an update and a language A lacks are not offered; a
// request that would write, or climb out of the storage folder, is refused.
TEST_F(LibraryShareTest, WhatIsNotHeldIsNotOfferedAndNothingCanBeWrittenOrReachedOutside) {
  httplib::Client client(shareBase);
  const auto answer = [&](const std::string& target) {
    const auto got = client.Get(target);
    return got ? got->status : -1;
  };
  EXPECT_EQ(answer("/en/Api/internal-content?lang=fr&q=muslim&last_content_id=null"), 200);
  EXPECT_EQ(answer("/en/Api/internal-content?lang=fr&last_content_id=null"), 404);
  EXPECT_EQ(answer("/en/Api/internal-content?lang=en&q=muslim&last_content_id=null"), 404);
  EXPECT_EQ(answer("/en/Api/internal-content?lang=fr&q=muslim&update_date=2026-01-01%2000:00:00&last_content_id=null"), 404);
  const std::string id = db().query("SELECT id FROM contents WHERE source_content_id == 1").at(0)["id"].toString();
  EXPECT_EQ(answer("/storage/contents/" + id + "/fr-1-1.pdf"), 200);
  for (const std::string& outside : std::vector<std::string>{"/storage/contents/" + id + "/../../vexalo_desktop.db", "/storage/../vexalo_desktop.db",
        "/storage/contents/" + id + "/%2e%2e/%2e%2e/vexalo_desktop.db", "/vexalo_desktop.db", "/log.txt",
        "/storage/.partial/x.part"})
    EXPECT_NE(answer(outside), 200) << outside;

  const auto before = fs::file_size(engine->databasePath());
  for (const auto& written : {client.Post("/storage/contents/" + id + "/new.pdf", "bytes", "application/pdf"),
                              client.Put("/storage/contents/" + id + "/fr-1-1.pdf", "bytes", "application/pdf"),
                              client.Delete("/storage/contents/" + id + "/fr-1-1.pdf")}) {
    ASSERT_TRUE(written);
    EXPECT_EQ(written->status, 405);
  }
  EXPECT_TRUE(fs::exists(engine->storagePath() + "/contents/" + id + "/fr-1-1.pdf"));
  EXPECT_FALSE(fs::exists(engine->storagePath() + "/contents/" + id + "/new.pdf"));
  EXPECT_EQ(fs::file_size(engine->databasePath()), before);
}

// A language A holds comes from A, one it lacks from the content server; the
// update that follows asks the content server for what changed since A's
// copy was current, not since B finished.
TEST_F(LibraryShareTest, ACopyTakesFromItsNeighbourWhatItHoldsAndTheRestFromTheContentServer) {
  // A's download ended long ago, and A never updated since.
  this->db().execute("UPDATE sync_operations SET operation_end = '2026-01-02 03:04:05' WHERE is_update == 0");
  TempDir other;
  auto copy = startCopy(other);
  copy->database()->execute("UPDATE site_settings SET value = '7' WHERE key == 'update_every'");
  queueIn(*copy, "fr", true);
  queueIn(*copy, "en", true);
  copy->synchronize();
  Database& db = *copy->database();
  EXPECT_EQ(db.query("SELECT count(*) AS n FROM sync_operations WHERE is_update == 0 AND is_completed == 1").at(0)["n"], Value(2));
  EXPECT_EQ(languagesListedByServer(), std::vector<std::string>{"en"});
  for (const auto& request : server->requestLog())
    EXPECT_EQ(request.path.find("/storage/contents/fr-"), std::string::npos) << request.path;
  EXPECT_EQ(db.query("SELECT count(*) AS n FROM contents WHERE locale == 'fr'").at(0)["n"], Value(30));
  EXPECT_EQ(db.query("SELECT count(*) AS n FROM contents WHERE locale == 'en'").at(0)["n"], Value(4));
  EXPECT_TRUE(logHas(other, "Taking these contents from the library at " + shareBase));
  EXPECT_TRUE(logHas(other, "Going on from the content server: the library at " + shareBase + " does not offer them"));
  // What each tells the network it holds.
  EXPECT_EQ(LibraryCatalog(engine->databasePath(), engine->storagePath()).heldLanguages(), std::vector<std::string>{"fr"});
  EXPECT_EQ(LibraryCatalog(copy->databasePath(), copy->storagePath()).heldLanguages(), (std::vector<std::string>{"en", "fr"}));

  const auto updateSince = [](Database& in, const std::string& abr) {
    const std::string query = in.query("SELECT o.operation_query FROM sync_operations o JOIN languages l ON l.id == o.language_id"
                                       " WHERE o.is_update == 1 AND l.abr == ? LIMIT 1", {abr}).at(0)["operation_query"].asText();
    return query.substr(query.find("update_date=") + 12);
  };
  EXPECT_EQ(updateSince(db, "fr"), "2026-01-02 03:04:05");
  EXPECT_NE(updateSince(db, "en"), "2026-01-02 03:04:05");

  // Once A has an update waiting, A's copy is as current as that update's
  // start says.
  this->db().execute("INSERT INTO sync_operations (name, is_update, operation_start, is_completed, is_paused, operation_query,"
                     " created_at, update_every, language_id, type) VALUES ('u', 1, '2027-01-01 00:00:00', 0, 0,"
                     " 'lang=fr&q=muslim&update_date=2026-02-03 04:05:06', '2026-02-03 04:05:06', 7, ?, 'muslim')",
                     {languageId("fr")});
  share = std::make_unique<LibraryShare>(LibraryShare::Options{dir.path().string(), 0, "127.0.0.1", 8});
  shareBase = "http://127.0.0.1:" + std::to_string(share->start());
  TempDir third;
  auto later = startCopy(third);
  later->database()->execute("UPDATE site_settings SET value = '7' WHERE key == 'update_every'");
  queueIn(*later, "fr", true);
  later->synchronize();
  EXPECT_EQ(updateSince(*later->database(), "fr"), "2026-02-03 04:05:06");
}


// A goes away while B is on its first page: B goes on from the content
// server from the same progress mark and ends with A's rows and files, each
// once.
TEST_F(LibraryShareTest, WhenTheNeighbourStopsMidwayTheCopyFinishesFromTheContentServer) {
  TempDir other;
  auto copy = startCopy(other);
  copy->setProgress({.contentStored = [&](std::int64_t, std::int64_t stored) {
    if (stored == 8) share->stop();
  }});
  queueIn(*copy, "fr", true);
  copy->synchronize();
  Database& db = *copy->database();
  EXPECT_EQ(db.query("SELECT is_completed FROM sync_operations WHERE is_update == 0").at(0)["is_completed"], Value(1));
  // An attachment that failed when A went comes in the run after, its row
  // after its sibling's: the same rows, in another order.
  const auto inAnyOrder = [](Outcome outcome) {
    std::sort(outcome.attachments.begin(), outcome.attachments.end());
    return outcome;
  };
  EXPECT_EQ(inAnyOrder(withoutAddresses(outcomeOf(db, other.path() / "storage"))),
            inAnyOrder(withoutAddresses(outcomeOf(this->db(), dir.path() / "storage"))));
  expectNoDuplicates(db);
  EXPECT_TRUE(logHas(other, "Going on from the content server: the library at " + shareBase + " stopped answering"));
  EXPECT_FALSE(languagesListedByServer().empty());
}

// B starts while A is away, takes from the content server, and goes back to
// A once A answers again.
TEST_F(LibraryShareTest, TheCopyGoesBackToTheNeighbourWhenItAnswersAgain) {
  const int port = share->port();
  share->stop();
  server->setAnswerDelay(std::chrono::milliseconds(20));
  TempDir other;
  SynchronizerOptions b = options;
  b.neighbourRecheck = std::chrono::milliseconds(100);
  b.fetchAhead = false;
  auto copy = startCopy(other, b);
  copy->setProgress({.contentStored = [&](std::int64_t, std::int64_t stored) {
    if (stored == 3 && !share->running()) {
      share = std::make_unique<LibraryShare>(LibraryShare::Options{dir.path().string(), port, "127.0.0.1", 8});
      share->start();
    }
  }});
  queueIn(*copy, "fr", true);
  copy->synchronize();
  Database& db = *copy->database();
  EXPECT_EQ(db.query("SELECT is_completed FROM sync_operations WHERE is_update == 0").at(0)["is_completed"], Value(1));
  EXPECT_EQ(withoutAddresses(outcomeOf(db, other.path() / "storage")),
            withoutAddresses(outcomeOf(this->db(), dir.path() / "storage")));
  expectNoDuplicates(db);
  EXPECT_TRUE(logHas(other, "Going on from the content server: the library at " + shareBase + " does not answer"));
  EXPECT_TRUE(logHas(other, "Cause: the library at " + shareBase + " answers again"));
  const auto lines = logMessages(other.file("log.txt"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Taking these contents from the library at " + shareBase), 2);
  // The second page came from A.
  int serverFiles = 0;
  for (const auto& request : server->requestLog()) serverFiles += request.path.find("/storage/contents/") == 0;
  EXPECT_GT(serverFiles, 0);
  EXPECT_LT(serverFiles, 59);
}

// A room without a connection: B cannot reach the content server at all and
// takes even the reference lists from A; a copy that learns of A only after
// its startup gets them at its next pass.
TEST_F(LibraryShareTest, ACopyWithoutTheContentServerTakesEverythingFromItsNeighbour) {
  Config::setServerBase("http://127.0.0.1:1");
  TempDir other;
  SynchronizerOptions b = options;
  b.workingDirectory = other.path().string();
  Synchronizer copy(b);
  copy.setNeighbour(shareBase);
  ASSERT_EQ(copy.startupSync(), StartupState::noSyncOperations);
  Database& db = *copy.database();
  EXPECT_EQ(db.query("SELECT count(*) AS n FROM languages").at(0)["n"], Value(3));
  EXPECT_GT(db.query("SELECT count(*) AS n FROM content_types").at(0)["n"].asInt(), 0);
  EXPECT_GT(db.query("SELECT count(*) AS n FROM priorities").at(0)["n"].asInt(), 0);
  EXPECT_TRUE(logHas(other, "Taking the list from the library at " + shareBase));
  queueIn(copy, "fr", true);
  copy.synchronize();
  EXPECT_EQ(db.query("SELECT is_completed FROM sync_operations WHERE is_update == 0").at(0)["is_completed"], Value(1));
  EXPECT_EQ(db.query("SELECT count(*) AS n FROM contents").at(0)["n"], Value(30));

  TempDir third;
  b.workingDirectory = third.path().string();
  Synchronizer later(b);
  ASSERT_EQ(later.startupSync(), StartupState::noSyncOperations);
  EXPECT_EQ(later.database()->query("SELECT count(*) AS n FROM languages").at(0)["n"], Value(0));
  later.setNeighbour(shareBase);
  later.synchronize();
  EXPECT_EQ(later.database()->query("SELECT count(*) AS n FROM languages").at(0)["n"], Value(3));
}

// An address typed by hand is asked what it is before a copy takes its
// downloads from it: a library names itself and the languages it holds.
TEST_F(LibraryShareTest, ATypedAddressIsAskedWhatItIsBeforeItIsUsed) {
  share = std::make_unique<LibraryShare>(
      LibraryShare::Options{dir.path().string(), 0, "127.0.0.1", 8, "Lab computer", "2.3.0"});
  const std::string named = "http://127.0.0.1:" + std::to_string(share->start());

  httplib::Server webPage;
  webPage.Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>A router's login page</html>", "text/html");
  });
  const int webPort = webPage.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { webPage.listen_after_bind(); });

  struct Case {
    const char* what;
    std::string address;
    LibraryProbe::Outcome outcome;
    LibraryAbout about;
  };
  const std::vector<Case> cases = {
      {"a library that names itself", named, LibraryProbe::Outcome::found, {"Lab computer", "2.3.0", {"fr"}}},
      // The content server (as an earlier version's library) serves what a
      // copy asks first, without telling more.
      {"a server that does not tell", Config::serverBase(), LibraryProbe::Outcome::found, {}},
      {"a web page", "http://127.0.0.1:" + std::to_string(webPort), LibraryProbe::Outcome::notALibrary, {}},
      {"nothing", "http://127.0.0.1:1", LibraryProbe::Outcome::noAnswer, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LibraryProbe probe = probeLibrary(c.address);
    EXPECT_EQ(probe.outcome, c.outcome) << probe.error;
    EXPECT_EQ(probe.about.name, c.about.name);
    EXPECT_EQ(probe.about.version, c.about.version);
    EXPECT_EQ(probe.about.languages, c.about.languages);
  }
  webPage.stop();
  serving.join();
}
