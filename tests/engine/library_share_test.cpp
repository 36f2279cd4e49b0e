// Two copies of the program on one machine: A fills its library from the
// reference content server and shares it; B downloads from A.
#include "share/library_share.h"

#include <gtest/gtest.h>
#include <httplib.h>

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
