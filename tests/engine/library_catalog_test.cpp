// SPDX-License-Identifier: GPL-3.0-or-later
// What a library offers on the local network, read from a library that the
// engine filled from the reference content server.
#include "share/library_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/db_api.h"
#include "engine_fixture.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

// 25 French contents for Muslims (every second also for non-Muslims), one
// whose attachment never arrives, one translated; English queued but not
// downloaded.
class LibraryCatalogTest : public EngineTest {
 protected:
  void SetUp() override {
    corpus = baseCorpus();
    for (int i = 1; i <= 25; ++i) corpus.contents.push_back(makeContent(i, "fr", true, i % 2 == 0));
    corpus.contents[6]["parent_source_id"] = 3;
    corpus.contents[6]["non_muslim_order"] = 12;
    addFilesFor(corpus);
    corpus.files.erase("contents/fr-5-1.pdf");
    startServer(corpus);
    startEngine();
    queue("fr", true);
    engine->synchronize();
    queue("en", true);
    catalog.emplace(engine->databasePath(), engine->storagePath());
  }

  std::string localId(int source) {
    return db().query("SELECT id FROM contents WHERE source_content_id == ?", {source}).at(0)["id"].toString();
  }

  cs::Corpus corpus;
  std::optional<LibraryCatalog> catalog;
};

}  // namespace

// The reference lists are the server's, every language among them, held or
// not.
TEST_F(LibraryCatalogTest, TheReferenceListsAreTheServers) {
  const json languages = json::parse(catalog->languagesJson());
  EXPECT_EQ(languages["data"], corpus.languages);
  const json priorities = json::parse(catalog->prioritiesJson());
  EXPECT_EQ(priorities, corpus.priorities);
  const json types = json::parse(catalog->contentTypesJson());
  EXPECT_EQ(types, corpus.contentTypes);
}

// Each content comes back as the server sent it, but for what only this
// library knows: its own addresses for the files it holds, and the ordering
// values as stored (text).
TEST_F(LibraryCatalogTest, ContentsComeBackAsTheServerSentThemWithTheLibrarysOwnAddresses) {
  const auto page = catalog->contents("fr", true, 0, 100);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->total, 25u);
  ASSERT_EQ(page->items.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    SCOPED_TRACE("content " + std::to_string(i + 1));
    json sent = corpus.contents[i];
    const json offered = json::parse(page->items[i]);
    const std::string id = localId(static_cast<int>(i + 1));
    sent.erase("updated_at");
    sent["content_order"] = sent["content_order"].dump();
    if (!sent["non_muslim_order"].is_null()) sent["non_muslim_order"] = sent["non_muslim_order"].dump();
    sent["image"] = "images/" + id + "/fr-" + std::to_string(i + 1) + ".png";
    for (json& attachment : sent["attachments"]) {
      const std::string url = attachment["url"];
      attachment["url"] = "{server}/storage/contents/" + id + "/" + url.substr(url.rfind('/') + 1);
    }
    // The library never got content 5's file: the engine kept no row of it,
    // so there is nothing to offer.
    if (i == 4) sent["attachments"] = json::array();
    EXPECT_EQ(offered, sent);
  }
}

// Pages cut the same list; an audience or language without a completed
// download is not offered.
TEST_F(LibraryCatalogTest, PagesCutTheListAndOnlyCompletedDownloadsAreOffered) {
  const auto all = catalog->contents("fr", true, 0, 100);
  const auto second = catalog->contents("fr", true, 10, 10);
  const auto last = catalog->contents("fr", true, 20, 10);
  const auto beyond = catalog->contents("fr", true, 40, 10);
  ASSERT_TRUE(all && second && last && beyond);
  EXPECT_EQ(second->items, std::vector<std::string>(all->items.begin() + 10, all->items.begin() + 20));
  EXPECT_EQ(last->items, std::vector<std::string>(all->items.begin() + 20, all->items.end()));
  EXPECT_TRUE(beyond->items.empty());
  EXPECT_EQ(beyond->total, 25u);
  EXPECT_FALSE(catalog->contents("fr", false, 0, 10)) << "non-Muslims were never downloaded";
  EXPECT_FALSE(catalog->contents("en", true, 0, 10)) << "queued, not completed";
  EXPECT_FALSE(catalog->contents("xx", true, 0, 10));
}

// Only the files of contents' folders can be reached, by their stored names,
// never through a link or out of the storage folder.
TEST_F(LibraryCatalogTest, OnlyStoredFilesOfContentsFoldersCanBeReached) {
  const std::string id = localId(1);
  const fs::path storage = engine->storagePath();
  EXPECT_EQ(catalog->filePath("contents/" + id + "/fr-1-1.pdf"), (storage / "contents" / id / "fr-1-1.pdf").string());
  EXPECT_EQ(catalog->filePath("images/" + id + "/fr-1.png"), (storage / "images" / id / "fr-1.png").string());
  // A link inside a content's folder, and a content folder that is a link.
  linkUnlessUnsupported(fs::path(engine->databasePath()), storage / "contents" / id / "db.pdf");
  linkUnlessUnsupported(storage / "contents" / id, storage / "contents" / "999999");
  std::ofstream(storage / "outside.pdf") << "not shared";
  for (const std::string& refused : std::vector<std::string>{"contents/" + id + "/db.pdf", "contents/999999/fr-1-1.pdf", "contents/" + id + "/missing.pdf",
        "contents/" + id, "contents/" + id + "/", "contents/" + id + "/../../outside.pdf",
        "contents/../outside.pdf", "contents/" + id + "/..", "contents/x1/fr-1-1.pdf", "contents//fr-1-1.pdf",
        ".partial/" + id + "/a.part", "outside.pdf", "../vexalo_desktop.db", "contents/" + id + "/sub/fr-1-1.pdf",
        "/contents/" + id + "/fr-1-1.pdf", "contents/" + id + "/a\\b.pdf", ""})
    EXPECT_FALSE(catalog->filePath(refused)) << refused;
}
