// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <tuple>

#include "database/db_api.h"
#include "database/db_helpers.h"
#include "library/library_removal.h"
#include "search/library_search.h"
#include "share/library_catalog.h"
#include "utils/date_time.h"
#include "utils/paths.h"
#include "engine_fixture.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

// The files below a folder, as paths relative to it.
std::vector<std::string> filesBelow(const fs::path& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) {
      // With "/" between the parts on every system, in UTF-8.
      const std::u8string relative = fs::relative(entry.path(), root).generic_u8string();
      out.emplace_back(relative.begin(), relative.end());
    }
  std::sort(out.begin(), out.end());
  return out;
}

int indexOf(const std::vector<std::string>& log, const std::string& line, int from = 0) {
  for (int i = from; i < static_cast<int>(log.size()); ++i)
    if (log[i] == line) return i;
  return -1;
}

// Every `line` of the log is followed by one "Cause: " line that says why;
// how many there were.
int withCauses(const std::vector<std::string>& log, const std::string& line) {
  int found = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] != line) continue;
    ++found;
    EXPECT_LT(i + 1, log.size()) << line << " is the last line";
    if (i + 1 < log.size()) {
      EXPECT_EQ(log[i + 1].rfind("Cause: ", 0), 0u) << line << " is followed by " << log[i + 1];
      EXPECT_GT(log[i + 1].size(), std::string("Cause: ").size()) << "an empty cause after " << line;
    }
  }
  return found;
}

cs::Corpus corpusWith(int muslimContents, const std::string& abr = "fr") {
  cs::Corpus corpus = baseCorpus();
  for (int i = 1; i <= muslimContents; ++i) corpus.contents.push_back(makeContent(i, abr, true, i % 2 == 0));
  addFilesFor(corpus);
  return corpus;
}

}  // namespace

TEST_F(EngineTest, StartupFillsTheReferenceTablesOnceAndLogsEachNewRow) {
  startServer(baseCorpus());
  startEngine();
  EXPECT_EQ(count("languages"), 3);
  EXPECT_EQ(count("content_types"), 3);
  EXPECT_EQ(count("priorities"), 2);
  auto first = log();
  EXPECT_NE(indexOf(first, "Inserting language: Français"), -1);
  EXPECT_NE(indexOf(first, "Inserting content type: books"), -1);
  EXPECT_NE(indexOf(first, "Inserting priority: high"), -1);
  EXPECT_NE(indexOf(first, "Languages Synchronized!"), -1);

  // A second start changes nothing, even when the server renamed a language.
  server->stop();
  cs::Corpus renamed = baseCorpus();
  renamed.languages[2]["name_en"] = "Francais (new)";
  startServer(renamed);
  engine.reset();
  startEngine();
  EXPECT_EQ(count("languages"), 3);
  EXPECT_EQ(db().query("SELECT name_en FROM languages WHERE abr == 'fr'").at(0)["name_en"],
            Value("French"));
  auto second = log();
  EXPECT_EQ(countMessages(second, "Inserting language: "), 3);  // the first start's only
}

TEST_F(EngineTest, ARefreshMakesTwelveAttemptsThenTheStartupGoesOn) {
  startServer(baseCorpus());
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path.find("/languages") != std::string::npos ? cs::Fault::withStatus(500)
                                                                  : cs::Fault::none();
  });
  startEngine();
  auto lines = log();
  EXPECT_EQ(countMessages(lines, "Languages: "), 12);
  EXPECT_EQ(countMessages(lines, "Synching languages.."), 12);
  EXPECT_EQ(countMessages(lines, "Error, retrying.."), 11);
  EXPECT_EQ(count("languages"), 0);
  EXPECT_EQ(count("content_types"), 3);
  EXPECT_EQ(count("priorities"), 2);
}

TEST_F(EngineTest, AQueuedDownloadStoresEveryContentWithItsRelationsAndCompletes) {
  startServer(corpusWith(25));
  startEngine();
  const auto operation = queue("fr", true);
  engine->synchronize();

  EXPECT_EQ(count("contents"), 25);
  EXPECT_EQ(count("content_attachments"), 25);
  EXPECT_EQ(count("authors"), 4);
  EXPECT_EQ(count("content_authors"), 25);
  // 769, 768 and three topics.
  EXPECT_EQ(count("subject_categories"), 5);
  Row op = db().query("SELECT * FROM sync_operations WHERE id == ?", {operation}).at(0);
  EXPECT_EQ(op["is_completed"], Value(1));
  EXPECT_EQ(op["is_running"], Value(0));
  EXPECT_TRUE(op["operation_end"].isText());
  EXPECT_EQ(op["last_content_id"], Value(25));
  EXPECT_EQ(db().query("SELECT muslim, non_muslim FROM languages WHERE abr == 'fr'").at(0)["muslim"], Value(1));
  // With the interval "0" nothing else is queued.
  EXPECT_EQ(count("sync_operations"), 1);

  EXPECT_EQ(contentQueries(), (std::vector<std::string>{"lang=fr&q=muslim&last_content_id=null",
                                                         "lang=fr&q=muslim&last_content_id=null&page=2"}));

  // Files live under storage/contents/<id>/ and storage/images/<id>/.
  Row first = db().query("SELECT * FROM contents WHERE source_content_id == 1").at(0);
  const auto id = std::to_string(first["id"].asInt());
  EXPECT_EQ(first["image"], Value("/storage/images/" + id + "/fr-1.png"));
  EXPECT_EQ(first["name_ar"], Value("عنوان fr-1"));
  EXPECT_EQ(first["full_description"], first["description"]);
  EXPECT_TRUE(first["description_ar"].isNull());
  EXPECT_EQ(first["content_order"], Value("1"));
  EXPECT_TRUE(first["non_muslim_order"].isNull());
  EXPECT_EQ(first["content_source_id"], Value(5001));
  EXPECT_EQ(first["locale"], Value("fr"));
  Row attachment = db().query("SELECT * FROM content_attachments WHERE content_id == ?", {first["id"]}).at(0);
  EXPECT_EQ(attachment["file"], Value("/storage/contents/" + id + "/fr-1-1.pdf"));
  EXPECT_EQ(readFile(dir.path() / "storage/contents" / id / "fr-1-1.pdf"),
            "%PDF-1.4 body of {server}/storage/contents/fr-1-1.pdf");
  EXPECT_EQ(filesBelow(dir.path() / "storage").size(), 50u);

  // The listing of the screens finds them.
  ContentPage page = API::getContents(db(), ContentTypes::muslim, languageId("fr"), 1, "");
  EXPECT_EQ(page.data.size(), 7u);

  // Per content: row, mark, categories, attachments, author, in this order.
  auto lines = log();
  const int inserted = indexOf(lines, "Inserting content Title fr-1");
  ASSERT_NE(inserted, -1);
  const int categories = indexOf(lines, "Synching Categories", inserted);
  const int attachments = indexOf(lines, "Synching Attachments", inserted);
  // The engine's own path: on Windows its separators differ from fs::path's.
  const int downloaded = indexOf(lines, "Downloaded file path = " + engine->storagePath() + "/contents/" + id + "/fr-1-1.pdf", inserted);
  const int authors = indexOf(lines, "Synching Authors", inserted);
  EXPECT_LT(inserted, categories);
  EXPECT_LT(categories, attachments);
  EXPECT_LT(attachments, downloaded);
  EXPECT_LT(downloaded, authors);
  EXPECT_NE(indexOf(lines, "SYNCHING WITH SYNC OPERATION " + std::to_string(operation)), -1);
  EXPECT_NE(indexOf(lines, "Handling content in next page of link /internal-content?lang=en&page=2"), -1);
  EXPECT_NE(indexOf(lines, "Page: Synchronized"), -1);
}

// The disk-use figures follow the engine through this report: each content,
// in the order stored, once its row, its audience links and all its files
// are in place, also when an update finds its files there already.
TEST_F(EngineTest, TheWatcherIsToldOfEachContentOnceItsFilesAreInPlace) {
  startServer(corpusWith(3));
  startEngine();
  struct Seen {
    std::int64_t id;
    std::size_t files;
    bool linked;
  };
  std::vector<Seen> seen;
  SyncProgress progress;
  progress.contentFinished = [this, &seen](std::int64_t id) {
    const std::string folder = std::to_string(id);
    const bool linked = !db().query("SELECT 1 FROM content_categories JOIN subject_categories"
                                    " ON subject_categories.id == subject_category_id"
                                    " WHERE content_id == ? AND source_id == 769",
                                    {id})
                             .empty();
    seen.push_back({id,
                    filesBelow(dir.path() / "storage/contents" / folder).size() +
                        filesBelow(dir.path() / "storage/images" / folder).size(),
                    linked});
  };
  engine->setProgress(progress);
  queue("fr", true);
  engine->synchronize();
  queue("fr", true);
  engine->synchronize();

  std::vector<std::int64_t> stored;
  for (const Row& row : db().query("SELECT id FROM contents ORDER BY source_content_id"))
    stored.push_back(row["id"].asInt());
  ASSERT_EQ(seen.size(), 2 * stored.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("report " + std::to_string(i));
    EXPECT_EQ(seen[i].id, stored[i % stored.size()]);
    EXPECT_EQ(seen[i].files, 2u);  // the attachment and the picture
    EXPECT_TRUE(seen[i].linked);
  }
}

// The search finds a content from the moment the engine has stored it, by
// its titles, its author and its description, and an update keeps one set of
// texts per content.
TEST_F(EngineTest, StoredContentsAreFoundByTheLibrarySearch) {
  startServer(corpusWith(8));
  startEngine();
  queue("fr", true);
  engine->synchronize();
  queue("fr", true);
  engine->synchronize();
  EXPECT_EQ(count("search_texts"), 8);

  struct Case {
    std::string query;
    search::MatchField field;
    std::size_t hits;
  };
  const std::vector<Case> cases = {
      {"TITLE FR-3", search::MatchField::title, 1},
      {"عنوان", search::MatchField::title, 8},
      // Contents 1 and 5 have author 1.
      {"author 1", search::MatchField::author, 2},
      {"about fr-7", search::MatchField::description, 1},
  };
  for (const Case& c : cases) {
    const search::LibraryGroup group =
        search::LibrarySearch::searchLanguage(db(), c.query, languageId("fr"), 20);
    EXPECT_EQ(group.hits.size(), c.hits) << c.query;
    for (const search::LibraryHit& hit : group.hits) EXPECT_EQ(hit.field, c.field) << c.query;
  }
}

TEST_F(EngineTest, ASecondRunUpdatesInPlaceAndSkipsFilesAlreadyPresent) {
  startServer(corpusWith(3));
  startEngine();
  queue("fr", true);
  engine->synchronize();
  const auto before = db().query("SELECT id, source_content_id FROM contents ORDER BY id");
  queue("fr", true);
  engine->synchronize();
  EXPECT_EQ(db().query("SELECT id, source_content_id FROM contents ORDER BY id"), before);
  auto lines = log();
  EXPECT_EQ(countMessages(lines, "Updating content Title fr-"), 3);
  EXPECT_EQ(countMessages(lines, "Synching categories"), 3);
  EXPECT_EQ(countMessages(lines, "FILE ALREADY EXISTS Continuing..."), 3);
  // No second attachment row for a file that was already there.
  EXPECT_EQ(count("content_attachments"), 3);
  EXPECT_EQ(count("content_categories"), 3 * 2 + 1);  // fr-2 is in both audiences
}

TEST_F(EngineTest, AFailingLaterPageEndsTheRunAndTheNextPassResumesFromTheMark) {
  startServer(corpusWith(45));
  startEngine();
  const auto operation = queue("fr", true);
  auto failedOnce = std::make_shared<std::atomic<bool>>(false);
  server->setFaultHook([failedOnce](const cs::RequestInfo& request) {
    return request.param("page") == "2" && !failedOnce->exchange(true) ? cs::Fault::withStatus(500)
                                                                        : cs::Fault::none();
  });
  engine->synchronize();
  auto lines = log();
  EXPECT_EQ(withCauses(lines, "Page: null"), 1);
  EXPECT_NE(indexOf(lines, "Null RESPONSE"), -1);
  Row op = db().query("SELECT * FROM sync_operations WHERE id == ?", {operation}).at(0);
  EXPECT_EQ(op["is_running"], Value(1));
  EXPECT_EQ(op["is_completed"], Value(0));
  EXPECT_EQ(op["last_content_id"], Value(20));
  EXPECT_EQ(count("contents"), 20);
  // Still due: the next pass takes it up again from its mark.
  engine->synchronize();
  EXPECT_EQ(contentQueries().at(2), "lang=fr&q=muslim&last_content_id=20");
  EXPECT_EQ(count("contents"), 45);
  EXPECT_EQ(db().query("SELECT is_completed FROM sync_operations WHERE id == ?", {operation}).at(0)["is_completed"], Value(1));
}

TEST_F(EngineTest, TheFirstPageIsTriedThreeTimes) {
  startServer(corpusWith(2));
  startEngine();
  queue("fr", false);
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path.find("internal-content") != std::string::npos ? cs::Fault::withStatus(404)
                                                                       : cs::Fault::none();
  });
  engine->synchronize();
  EXPECT_EQ(contentQueries(), std::vector<std::string>(3, "lang=fr&last_content_id=null"));
  EXPECT_NE(indexOf(log(), "Null RESPONSE"), -1);
  EXPECT_EQ(count("contents"), 0);
}

TEST_F(EngineTest, BadPagesNeverCrashAndEndTheRunWithNull) {
  struct Case {
    const char* what;
    cs::Fault fault;
    int firstPageRequests;  // three when the first page has no usable data
  };
  const std::vector<Case> cases = {
      {"not JSON", cs::Fault::withBody("<html>oops</html>"), 3},
      {"data not a list", cs::Fault::withBody(R"({"data": 5, "links": {"next": null}})"), 3},
      {"a JSON list", cs::Fault::withBody("[1,2,3]"), 3},
      // A first page without links is a failed try like the others.
      {"links missing", cs::Fault::withBody(R"({"data": []})"), 3},
      {"links not an object", cs::Fault::withBody(R"({"data": [], "links": "next"})"), 3},
      {"page number is text",
       cs::Fault::withBody(R"({"data": [], "links": {"next": "x"}, "meta": {"current_page": "1"}})"), 1},
      {"connection dropped mid-body", cs::Fault::dropAfter(10), 3},
  };
  startServer(corpusWith(1));
  startEngine();
  for (const Case& c : cases) {
    db().execute("DELETE FROM sync_operations");
    queue("fr", true);
    server->clearRequestLog();
    server->setFaultHook([&c](const cs::RequestInfo& request) {
      return request.path.find("internal-content") != std::string::npos ? c.fault : cs::Fault::none();
    });
    engine->synchronize();
    EXPECT_EQ(contentQueries().size(), static_cast<std::size_t>(c.firstPageRequests)) << c.what;
    EXPECT_EQ(log().back(), "Null RESPONSE") << c.what;
  }
}

TEST_F(EngineTest, AStalledServerIsCutOffByTheLowSpeedLimit) {
  startServer(corpusWith(1));
  startEngine();
  queue("fr", true);
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path.find("internal-content") != std::string::npos && request.pathCount == 1
               ? cs::Fault::stallBefore(std::chrono::seconds(30))
               : cs::Fault::none();
  });
  const auto started = std::chrono::steady_clock::now();
  engine->synchronize();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  // The stalled try is given up; the next try of the first page succeeds.
  EXPECT_EQ(count("contents"), 1);
}

TEST_F(EngineTest, ContentsWithWrongOrMissingValuesAreSkippedAndThePageGoesOn) {
  cs::Corpus corpus = baseCorpus();
  auto with = [](int id, const char* key, json value) {
    json content = makeContent(id, "fr", true, false);
    if (value.is_discarded()) content.erase(key); else content[key] = value;
    return content;
  };
  corpus.contents = json::array({
      with(1, "name_ar", nullptr),                 // required text missing
      with(2, "content_type", "unknown-kind"),     // no such content type
      with(3, "language_abr", "xx"),               // no such language
      with(4, "is_featured", "yes"),               // not an integer
      with(5, "source_id", "five"),                // not an integer
      with(6, "description", nullptr),             // stored empty
      with(7, "attachments", json(json::value_t::discarded)),  // kept without author
      with(8, "authors", json(json::value_t::discarded)),      // "Author handling failed"
  });
  addFilesFor(corpus);
  // A list entry that is not an object at all, among the others.
  json page = {{"data", corpus.contents}, {"links", {{"next", nullptr}}}, {"meta", {{"current_page", 1}}}};
  page["data"].insert(page["data"].begin() + 5, "not an object");
  startServer(corpus);
  std::string body = page.dump();
  const std::string placeholder(cs::kServerPlaceholder);
  for (auto at = body.find(placeholder); at != std::string::npos; at = body.find(placeholder))
    body.replace(at, placeholder.size(), server->baseUrl());
  server->setFaultHook([body](const cs::RequestInfo& request) {
    return request.path.find("internal-content") != std::string::npos ? cs::Fault::withBody(body)
                                                                       : cs::Fault::none();
  });
  startEngine();
  queue("fr", true);
  engine->synchronize();
  auto lines = log();
  EXPECT_EQ(withCauses(lines, "Failed to update or insert this content"), 7);
  EXPECT_EQ(withCauses(lines, "Author handling failed"), 1);
  EXPECT_NE(indexOf(lines, "Page: Synchronized"), -1);

  auto sources = [&] {
    std::vector<std::int64_t> out;
    for (const Row& r : db().query("SELECT source_content_id FROM contents ORDER BY source_content_id"))
      out.push_back(r["source_content_id"].asInt());
    return out;
  };
  EXPECT_EQ(sources(), (std::vector<std::int64_t>{6, 7, 8}));
  Row six = db().query("SELECT * FROM contents WHERE source_content_id == 6").at(0);
  EXPECT_TRUE(six["description"].isNull());
  EXPECT_TRUE(six["full_description"].isNull());
  // Content 7 has its row, image and categories, but no author.
  Row seven = db().query("SELECT * FROM contents WHERE source_content_id == 7").at(0);
  EXPECT_TRUE(seven["image"].isText());
  EXPECT_TRUE(db().query("SELECT * FROM content_authors WHERE content_id == ?", {seven["id"]}).empty());
  EXPECT_FALSE(db().query("SELECT * FROM content_categories WHERE content_id == ?", {seven["id"]}).empty());
}

TEST_F(EngineTest, AttachmentsThatCannotBeStoredAreRetriedThenLeftAndNothingLeavesItsFolder) {
  cs::Corpus corpus = baseCorpus();
  const std::string host = std::string(cs::kServerPlaceholder);
  auto attachment = [](const std::string& url, int order) {
    return json{{"url", url}, {"order", order}, {"size", 1}, {"extension", "PDF"}, {"description", nullptr}};
  };
  auto contentWith = [&](int id, json attachments) {
    json content = makeContent(id, "fr", true, false, 0, false);
    content["attachments"] = std::move(attachments);
    corpus.contents.push_back(content);
  };
  contentWith(1, {attachment(host + "/storage/contents/good-1.pdf", 1),
                  attachment(host + "/storage/contents/always-fails.pdf", 2),
                  attachment(host + "/storage/contents/good-2.pdf", 3)});
  contentWith(2, {attachment(host + "/storage/contents/..", 1)});
  contentWith(3, {attachment(host + "/storage/contents/", 1)});
  contentWith(4, {attachment(host + "/storage/contents/a%20b.pdf", 1),
                  attachment("https://video.example.invalid/watch?v=1", 2)});
  // Its only file never arrives: no folder is left for it.
  contentWith(5, {attachment(host + "/storage/contents/always-fails-too.pdf", 1)});
  corpus.files["contents/good-1.pdf"] = "one";
  corpus.files["contents/good-2.pdf"] = "two";
  corpus.files["contents/always-fails.pdf"] = std::string(100000, 'x');
  corpus.files["contents/always-fails-too.pdf"] = std::string(100000, 'y');
  corpus.files["contents/a b.pdf"] = "escaped name";
  startServer(corpus);
  startEngine();
  queue("fr", true);
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.target.find("always-fails") != std::string::npos ? cs::Fault::dropAfter(1000)
                                                                     : cs::Fault::none();
  });
  engine->synchronize();

  // Each of the four bad attachments: three retries, then given up.
  auto lines = log();
  EXPECT_EQ(countMessages(lines, "Downloading error = "), 12);
  EXPECT_EQ(withCauses(lines, "Attachment downloading failed!"), 4);
  // Each new run of the first content's attachments meets good-1 again, and
  // good-2, stored by the innermost run, is met again by the three outer ones.
  EXPECT_EQ(countMessages(lines, "FILE ALREADY EXISTS Continuing..."), 6);
  EXPECT_NE(indexOf(lines, "Page: Synchronized"), -1);

  auto idOf = [&](int source) {
    return std::to_string(db().query("SELECT id FROM contents WHERE source_content_id == ?", {source}).at(0)["id"].asInt());
  };
  // The name is used as it stands, escapes included; what the cut transfers
  // received waits only under their temporary names, with the validator of
  // the answer, for a later attempt to go on from.
  FileDownloader probe(partialFolder());
  const auto partial = [&](const std::string& name) {
    const std::u8string relative =
        fs::relative(paths::fromUtf8(probe.temporaryPathFor(server->baseUrl() + "/storage/contents/" + name)),
                     dir.path() / "storage")
            .generic_u8string();
    return std::string(relative.begin(), relative.end());
  };
  std::vector<std::string> expected = {
      "contents/" + idOf(1) + "/good-1.pdf", "contents/" + idOf(1) + "/good-2.pdf",
      "contents/" + idOf(4) + "/a%20b.pdf"};
  for (const std::string& cut : {"always-fails.pdf", "always-fails-too.pdf"}) {
    expected.push_back(partial(cut));
    expected.push_back(partial(cut) + FileDownloader::kValidatorSuffix);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesBelow(dir.path() / "storage"), expected);
  for (const std::string& file : filesBelow(dir.path()))
    EXPECT_TRUE(file.rfind("storage/", 0) == 0 || file.rfind("vexalo_desktop.db", 0) == 0 || file == "log.txt") << file;
  // A content's folder exists only with a file in it (the unsafe names of
  // contents 2 and 3 never made one).
  EXPECT_FALSE(fs::exists(dir.path() / "storage/contents" / idOf(2)));
  EXPECT_FALSE(fs::exists(dir.path() / "storage/contents" / idOf(3)));
  for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "storage")) {
    if (entry.is_directory()) {
      EXPECT_FALSE(fs::is_empty(entry.path())) << entry.path();
    }
  }

  // A link is recorded without a file.
  Rows links = db().query("SELECT * FROM content_attachments WHERE url LIKE '%watch?v=1'");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_TRUE(links[0]["file"].isNull());
  EXPECT_EQ(count("content_attachments"), 4);

  // Storing the contents again (the retries above ran the first content's
  // attachments four times) never adds a second row for the same link.
  server->setFaultHook({});
  queue("fr", true);
  engine->synchronize();
  EXPECT_EQ(db().query("SELECT COUNT(*) AS n FROM content_attachments WHERE url LIKE '%watch?v=1'").at(0)["n"],
            Value(1));
}

TEST_F(EngineTest, ImagesOnTheOutsideMediaHostAreNotFetchedAndFailedOnesAreRetriedInTheBackground) {
  cs::Corpus corpus = baseCorpus();
  json outside = makeContent(1, "fr", true, false, 0);
  outside["image"] = "https://" + Config::mediaHostMarker() + "/thumbs/cover.jpg";
  json flaky = makeContent(2, "fr", true, false, 0);
  corpus.contents = json::array({outside, flaky});
  addFilesFor(corpus);
  startServer(corpus);
  startEngine();
  // The retry tells the watcher, from its own thread.
  std::mutex reportsMutex;
  std::vector<std::int64_t> finished;
  SyncProgress progress;
  progress.contentFinished = [&](std::int64_t id) {
    std::lock_guard lock(reportsMutex);
    finished.push_back(id);
  };
  engine->setProgress(progress);
  const auto reportsOf = [&](std::int64_t id) {
    std::lock_guard lock(reportsMutex);
    return std::count(finished.begin(), finished.end(), id);
  };
  queue("fr", true);
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path.find("/storage/images/fr-2.png") != std::string::npos && request.pathCount == 1
               ? cs::Fault::withStatus(503)
               : cs::Fault::none();
  });
  engine->synchronize();

  Rows rows = db().query("SELECT id, image FROM contents ORDER BY source_content_id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0]["image"].isNull());
  EXPECT_TRUE(rows[1]["image"].isNull());  // the first try failed
  EXPECT_EQ(withCauses(log(), "Image downloading failed, trying again in the background"), 1);
  for (const auto& request : server->requestLog())
    EXPECT_EQ(request.target.find("thumbs"), std::string::npos) << request.target;

  // The background attempt writes the file; the next update records it.
  const fs::path image = dir.path() / "storage/images" / std::to_string(rows[1]["id"].asInt()) / "fr-2.png";
  for (int i = 0; i < 100 && !fs::exists(image); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(image));
  for (int i = 0; i < 100 && reportsOf(rows[1]["id"].asInt()) < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Once when the engine stored it without its picture, once when the
  // picture came.
  EXPECT_EQ(reportsOf(rows[1]["id"].asInt()), 2);
  queue("fr", true);
  engine->synchronize();
  EXPECT_EQ(db().query("SELECT image FROM contents WHERE source_content_id == 2").at(0)["image"],
            Value("/storage/images/" + std::to_string(rows[1]["id"].asInt()) + "/fr-2.png"));
}

// Paused from the settings while the second content's file downloads, then
// resumed: the run stops after that content, is not due while paused, goes
// on from its progress mark when resumed, stores nothing twice, completes,
// and its language keeps a single update after it.
TEST_F(EngineTest, APauseIsHonouredAfterTheContentBeingStoredAndAResumeGoesOnFromTheMark) {
  startServer(corpusWith(5));
  startEngine();
  db().execute("UPDATE site_settings SET value = '7' WHERE key == 'update_every'");
  const auto operation = queue("fr", true);
  // The watcher hears of a download finished once, when it really is.
  std::vector<std::tuple<std::int64_t, bool, std::int64_t>> completions;
  SyncProgress progress;
  progress.downloadCompleted = [&](std::int64_t language, bool muslim, std::int64_t contents) {
    completions.emplace_back(language, muslim, contents);
  };
  engine->setProgress(progress);
  const std::string path = engine->databasePath();
  // The person pauses while the second content is being stored.
  bool pausedOnce = false;
  progress.contentStored = [&pausedOnce, path, operation](std::int64_t, std::int64_t stored) {
    if (stored != 2 || pausedOnce) return;
    pausedOnce = true;
    Database other = Database::openExisting(path);
    EXPECT_TRUE(API::setSyncOperationPaused(other, operation, true));
  };
  engine->setProgress(progress);
  engine->synchronize();
  auto lines = log();
  const int paused = indexOf(lines, "Operation paused");
  ASSERT_NE(paused, -1);
  EXPECT_EQ(lines.at(paused + 1), "Page: paused");
  EXPECT_EQ(count("contents"), 2);
  EXPECT_TRUE(completions.empty());
  Row op = db().query("SELECT * FROM sync_operations WHERE id == ?", {operation}).at(0);
  EXPECT_EQ(op["is_completed"], Value(0));
  // A paused download still gets its successor when the interval is not 0.
  EXPECT_EQ(count("sync_operations"), 2);
  EXPECT_FALSE(API::setSyncOperationPaused(db(), operation, true)) << "already paused";
  // Paused operations are not due.
  server->clearRequestLog();
  engine->synchronize();
  EXPECT_TRUE(contentQueries().empty());

  const Value mark = db().query("SELECT last_content_id FROM sync_operations WHERE id == ?", {operation})
                         .at(0)["last_content_id"];
  ASSERT_TRUE(mark.isInt());
  EXPECT_TRUE(API::setSyncOperationPaused(db(), operation, false));
  engine->synchronize();
  EXPECT_EQ(count("contents"), 5);
  EXPECT_EQ(db().query("SELECT count(DISTINCT source_content_id) AS n FROM contents").at(0)["n"], Value(5));
  const std::vector<std::string> queries = contentQueries();
  ASSERT_FALSE(queries.empty());
  EXPECT_EQ(queries.front(), "lang=fr&q=muslim&last_content_id=" + mark.toString());
  for (const auto& request : server->requestLog()) {
    EXPECT_EQ(request.path.find("fr-1-1.pdf"), std::string::npos) << "fetched again: " << request.path;
  }
  op = db().query("SELECT * FROM sync_operations WHERE id == ?", {operation}).at(0);
  EXPECT_EQ(op["is_completed"], Value(1));
  EXPECT_EQ(completions, (std::vector<std::tuple<std::int64_t, bool, std::int64_t>>{
                             {languageId("fr"), true, 5}}));
  EXPECT_EQ(db().query("SELECT count(*) AS n FROM sync_operations WHERE is_update == 1").at(0)["n"], Value(1));
  // A completed download is no longer paused or resumed.
  EXPECT_FALSE(API::setSyncOperationPaused(db(), operation, true));
}

TEST_F(EngineTest, ARemovalDuringARunStopsItAfterTheContentBeingStoredAndTheLanguageComesBackAsNew) {
  startServer(corpusWith(5));
  startEngine();
  db().execute("UPDATE site_settings SET value = '7' WHERE key == 'update_every'");
  queue("fr", true);
  const std::int64_t french = languageId("fr");
  const std::string path = engine->databasePath();
  const std::string storage = engine->storagePath();
  std::thread removal;
  std::atomic<bool> held{false};
  // The second content's row is in, its files follow: the removal comes now.
  SyncProgress progress;
  progress.contentStored = [&](std::int64_t, std::int64_t stored) {
    if (stored == 2) {
      // As the program does: the engine is held off the language, and the
      // removal runs beside it once the engine has left it.
      engine->holdLanguage(french);
      removal = std::thread([&] {
        engine->waitUntilLanguageIdle(french);
        held = true;
        Database other = Database::openExisting(path);
        LibraryRemoval(other, storage).remove({french, true});
        engine->releaseLanguage(french);
      });
    }
  };
  engine->setProgress(progress);
  engine->synchronize();
  ASSERT_TRUE(removal.joinable());
  removal.join();
  ASSERT_TRUE(held);
  const auto lines = log();
  // The run stopped after the content being stored when the removal came
  // (its file cut if it was still travelling), before the next one.
  const int setAside = indexOf(lines, "Operation set aside: its language is being removed");
  ASSERT_NE(setAside, -1);
  const int second = indexOf(lines, "Inserting content Title fr-2");
  ASSERT_NE(second, -1);
  EXPECT_LT(second, setAside);
  EXPECT_LT(indexOf(lines, "Synching Authors", second), setAside);
  EXPECT_EQ(indexOf(lines, "Inserting content Title fr-3"), -1);
  // Nothing of the language is left, not even an update to come.
  EXPECT_EQ(count("contents"), 0);
  EXPECT_EQ(count("sync_operations"), 0);
  EXPECT_EQ(count("content_attachments"), 0);
  EXPECT_FALSE(std::filesystem::exists(storage + "/contents/1"));
  EXPECT_FALSE(std::filesystem::exists(storage + "/contents/2"));

  // Downloaded again, it comes from the start.
  engine->setProgress({});
  server->clearRequestLog();
  queue("fr", true);
  engine->synchronize();
  EXPECT_EQ(count("contents"), 5);
  const std::vector<std::string> queries = contentQueries();
  ASSERT_FALSE(queries.empty());
  EXPECT_EQ(queries.front(), "lang=fr&q=muslim&last_content_id=null");
}

TEST_F(EngineTest, CompletedOperationsAreFollowedByUpdatesThatCarryTheirUpdateDates) {
  startServer(corpusWith(2));
  startEngine();
  db().execute("UPDATE site_settings SET value = '7' WHERE key == 'update_every'");
  const auto download = queue("fr", true);
  const std::string weekAhead = DBHelpers::getInstanceTime(7);
  engine->synchronize();

  Rows successors = db().query("SELECT * FROM sync_operations WHERE is_update == 1");
  ASSERT_EQ(successors.size(), 1u);
  Row next = successors[0];
  const std::string start = next["operation_start"].asText();
  date_time::Clock::time_point expected, actual;
  ASSERT_TRUE(date_time::parseDateTime(weekAhead, expected));
  ASSERT_TRUE(date_time::parseDateTime(start, actual));
  EXPECT_LE(std::abs(std::chrono::duration_cast<std::chrono::seconds>(actual - expected).count()), 2);
  EXPECT_EQ(next["name"], Value("sync_operation_" + start));
  EXPECT_EQ(next["update_every"], Value(7));
  EXPECT_EQ(next["type"], Value("muslim"));
  EXPECT_EQ(next["is_paused"], Value(0));
  EXPECT_TRUE(next["last_content_id"].isNull());
  const std::string query = next["operation_query"].asText();
  ASSERT_EQ(query.rfind("lang=fr&q=muslim&update_date=", 0), 0u) << query;
  EXPECT_EQ(query.size(), std::string("lang=fr&q=muslim&update_date=").size() + 19);
  // Not due for a week.
  server->clearRequestLog();
  engine->synchronize();
  EXPECT_TRUE(contentQueries().empty());

  // Once due, it runs, is replaced by its own successor and is removed.
  db().execute("UPDATE sync_operations SET operation_start = '2020-01-01 00:00:00' WHERE id == ?", {next["id"]});
  engine->synchronize();
  auto lines = log();
  EXPECT_NE(indexOf(lines, "UPDATING WITH SYNC OPERATION " + next["id"].toString()), -1);
  EXPECT_NE(indexOf(lines, "SYNC OPERATION " + next["id"].toString() + " FLUSHED"), -1);
  EXPECT_TRUE(db().query("SELECT * FROM sync_operations WHERE id == ?", {next["id"]}).empty());
  Rows third = db().query("SELECT * FROM sync_operations WHERE is_update == 1");
  ASSERT_EQ(third.size(), 1u);
  const std::string thirdQuery = third[0]["operation_query"].asText();
  EXPECT_EQ(thirdQuery.rfind(query + "&update_date=", 0), 0u) << thirdQuery;
  // The update date goes out with its space encoded.
  const auto queries = contentQueries();
  ASSERT_FALSE(queries.empty());
  EXPECT_NE(queries.back().find("update_date=" + query.substr(query.size() - 19, 10) + "%20"), std::string::npos)
      << queries.back();
  EXPECT_EQ(db().query("SELECT is_completed FROM sync_operations WHERE id == ?", {download}).at(0)["is_completed"], Value(1));
}

TEST_F(EngineTest, AFailedUpdateStaysRunningAndIsTriedAgain) {
  startServer(corpusWith(1));
  startEngine();
  db().execute(
      "INSERT INTO sync_operations (name, is_update, operation_start, is_completed, is_paused,"
      " operation_query, created_at, update_every, language_id, type)"
      " VALUES ('u', 1, '2020-01-01 00:00:00', 0, 0, 'lang=fr&q=muslim&update_date=2020-01-01 00:00:00',"
      " '2020-01-01 00:00:00', 7, ?, 'muslim')",
      {languageId("fr")});
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path.find("internal-content") != std::string::npos ? cs::Fault::withStatus(500)
                                                                       : cs::Fault::none();
  });
  engine->synchronize();
  Rows rows = db().query("SELECT * FROM sync_operations");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["is_running"], Value(1));
  EXPECT_EQ(countMessages(log(), "Null RESPONSE"), 0);  // not logged for updates
  server->setFaultHook({});
  engine->synchronize();
  EXPECT_EQ(countMessages(log(), "SYNC OPERATION "), 1);
}

TEST_F(EngineTest, AMissingIntervalEndsThePassWithItsLine) {
  startServer(corpusWith(1));
  startEngine();
  queue("fr", true);
  db().execute("DELETE FROM site_settings");
  engine->synchronize();
  const auto lines = log();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Synchronizer: Something went wrong");
  EXPECT_EQ(withCauses(lines, "Synchronizer: Something went wrong"), 1);
  // Whatever was written before the failure stays.
  EXPECT_EQ(count("contents"), 1);
}

TEST_F(EngineTest, TheWatcherLearnsWhenTheServerStopsAndStartsAnswering) {
  startServer(corpusWith(1));
  startEngine();
  std::vector<bool> reports;
  SyncProgress progress;
  progress.serverReachability = [&reports](bool reachable) { reports.push_back(reachable); };
  engine->setProgress(progress);

  // The startup reached the server already: nothing changes, nothing is told.
  queue("fr", true);
  engine->synchronize();
  EXPECT_TRUE(reports.empty());

  // No server at all: told once, however many requests go unanswered.
  const int port = server->port();
  server->stop();
  queue("fr", true);
  engine->synchronize();
  engine->synchronize();
  EXPECT_EQ(reports, std::vector<bool>{false});

  // The server is back: the next pass reaches it.
  startServer(corpusWith(1), port);
  engine->synchronize();
  EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

TEST_F(EngineTest, AFileThatDoesNotFitStopsTheRunWithNothingLostAndALaterPassGoesOn) {
  constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;
  startServer(corpusWith(3));
  // 100 GiB disk (reserve 1 GiB) with 1 GiB free: no file fits beside the reserve.
  auto free = std::make_shared<std::atomic<std::uint64_t>>(kGiB);
  options.diskSpace = [free](const std::string&) { return std::optional<DiskSpace>(DiskSpace{free->load(), 100 * kGiB}); };
  startEngine();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> shortages;
  SyncProgress progress;
  progress.diskSpaceShortage = [&shortages](std::uint64_t needed, std::uint64_t available) {
    shortages.emplace_back(needed, available);
  };
  engine->setProgress(progress);
  const auto operation = queue("fr", true);
  engine->synchronize();

  // The first content's image was refused: no file written, nothing marked
  // done, the operation still running.
  EXPECT_TRUE(filesBelow(dir.path() / "storage").empty());
  EXPECT_EQ(count("content_attachments"), 0);
  Row op = db().query("SELECT * FROM sync_operations WHERE id == ?", {operation}).at(0);
  EXPECT_EQ(op["is_running"], Value(1));
  EXPECT_EQ(op["is_completed"], Value(0));
  EXPECT_TRUE(op["last_content_id"].isNull());
  ASSERT_EQ(shortages.size(), 1u);
  EXPECT_GT(shortages[0].first, kGiB);  // the image and the reserve
  EXPECT_EQ(shortages[0].second, kGiB);
  auto lines = log();
  int said = 0;
  for (const std::string& line : lines)
    if (line.rfind("Not enough disk space: ", 0) == 0 && line.find(" needed, 1.0 GB free") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(withCauses(lines, "Page: null"), 1);

  // Room again: the next pass stores everything.
  free->store(50 * kGiB);
  engine->synchronize();
  EXPECT_EQ(count("contents"), 3);
  EXPECT_EQ(count("content_attachments"), 3);
  EXPECT_EQ(db().query("SELECT is_completed FROM sync_operations WHERE id == ?", {operation}).at(0)["is_completed"], Value(1));
}

TEST_F(EngineTest, AnAttachmentThatDoesNotFitPutsTheMarkBackBeforeItsContent) {
  constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;
  cs::Corpus corpus = corpusWith(2);
  corpus.files["contents/fr-2-1.pdf"] = std::string(200000, 'b');
  startServer(corpus);
  // Room for everything but the 200 kB file of the second content.
  options.diskSpace = [](const std::string&) {
    return std::optional<DiskSpace>(DiskSpace{kGiB + 100000, 10 * kGiB});
  };
  startEngine();
  const auto operation = queue("fr", true);
  engine->synchronize();

  Rows first = db().query("SELECT id FROM contents WHERE source_content_id == 1");
  ASSERT_EQ(first.size(), 1u);
  // The second content's row was written, but the mark stays on the first.
  EXPECT_EQ(db().query("SELECT last_content_id FROM sync_operations WHERE id == ?", {operation}).at(0)["last_content_id"],
            first[0]["id"]);
  EXPECT_EQ(count("content_attachments"), 1);
  for (const std::string& file : filesBelow(dir.path() / "storage"))
    EXPECT_EQ(file.find("fr-2-1.pdf"), std::string::npos) << file;
}

// A large file cut midway: the next attempt asks for the rest of the same
// bytes and ends with the whole file.
TEST_F(EngineTest, ACutFileIsResumedWithARangeAndEndsByteIdentical) {
  std::string bytes(1'000'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  cs::Corpus corpus = baseCorpus();
  corpus.files["contents/big.bin"] = bytes;
  startServer(corpus);
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path == "/storage/contents/big.bin" && request.pathCount == 1 ? cs::Fault::dropAfter(600'000)
                                                                                : cs::Fault::none();
  });
  FileDownloader downloader(partialFolder(), options.http);
  const std::string url = server->baseUrl() + "/storage/contents/big.bin";
  const fs::path target = dir.path() / "storage/contents/9/big.bin";

  const auto cut = downloader.download(url, target.string());
  EXPECT_FALSE(cut.ok);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(fs::file_size(downloader.temporaryPathFor(url)), 600'000u);

  std::int64_t lastReceived = 0, lastTotal = 0;
  const auto resumed = downloader.download(url, target.string(), [&](std::int64_t received, std::int64_t total) {
    lastReceived = received;
    lastTotal = total;
  });
  ASSERT_TRUE(resumed.ok) << resumed.error;
  EXPECT_EQ(resumed.resumedFrom, 600'000);
  EXPECT_EQ(resumed.received, 400'000);  // only the rest came
  EXPECT_EQ(readFile(target), bytes);
  // The progress counts the whole file.
  EXPECT_EQ(lastReceived, 1'000'000);
  EXPECT_EQ(lastTotal, 1'000'000);
  const auto log = server->requestLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].range, "bytes=600000-");
  EXPECT_FALSE(log[1].ifRange.empty());
  EXPECT_EQ(log[1].status, 200);  // answered with the file (sent as its range)
  // Nothing of the attempts is left beside the file.
  EXPECT_EQ(filesBelow(dir.path() / "storage"), std::vector<std::string>{"contents/9/big.bin"});
}

// A server that answers every request with the whole file: the kept bytes
// are dropped and the file still ends whole and correct.
TEST_F(EngineTest, ACutFileFromAServerWithoutRangesStartsOverAndEndsCorrect) {
  std::string bytes(500'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xff);
  cs::Corpus corpus = baseCorpus();
  corpus.files["contents/big.bin"] = bytes;
  startServer(corpus);
  server->setFaultHook([](const cs::RequestInfo& request) {
    cs::Fault fault = request.pathCount == 1 ? cs::Fault::dropAfter(200'000) : cs::Fault::none();
    fault.ignoreRanges = true;
    return fault;
  });
  FileDownloader downloader(partialFolder(), options.http);
  const std::string url = server->baseUrl() + "/storage/contents/big.bin";
  const fs::path target = dir.path() / "storage/contents/9/big.bin";
  EXPECT_FALSE(downloader.download(url, target.string()).ok);
  const auto again = downloader.download(url, target.string());
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.resumedFrom, 200'000);
  EXPECT_EQ(again.received, 500'000);
  EXPECT_EQ(readFile(target), bytes);
  EXPECT_EQ(server->requestLog().back().range, "bytes=200000-");
}

// The file changed on the server between the attempts: its validator differs,
// the server sends the whole new file and the kept bytes are dropped.
TEST_F(EngineTest, ACutFileThatChangedMeanwhileStartsOver) {
  const std::string before(300'000, 'a');
  const std::string after(250'000, 'b');
  cs::Corpus corpus = baseCorpus();
  corpus.files["contents/big.bin"] = before;
  startServer(corpus);
  server->setFaultHook([](const cs::RequestInfo&) { return cs::Fault::dropAfter(100'000); });
  FileDownloader downloader(partialFolder(), options.http);
  const fs::path target = dir.path() / "storage/contents/9/big.bin";
  EXPECT_FALSE(downloader.download(server->baseUrl() + "/storage/contents/big.bin", target.string()).ok);

  const int port = server->port();
  server->stop();
  cs::Corpus changed = baseCorpus();
  changed.files["contents/big.bin"] = after;
  startServer(changed, port);
  const auto again = downloader.download(server->baseUrl() + "/storage/contents/big.bin", target.string());
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.resumedFrom, 100'000);  // it asked for the rest...
  EXPECT_EQ(again.received, 250'000);     // ...and got the whole new file
  EXPECT_EQ(readFile(target), after);
  EXPECT_EQ(server->requestLog().back().range, "bytes=100000-");
}

// The disk fills up while a file is written (its temporary name leads to
// /dev/full, which refuses every write with "no space left"): nothing is left
// of it and nothing of its content is marked done.
TEST_F(EngineTest, ADiskThatFillsUpMidwayLeavesNoPartAndMarksNothingDone) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  startServer(corpusWith(2));
  startEngine();
  const auto operation = queue("fr", true);
  // The first content's attachment: its local id is 1.
  const fs::path target = dir.path() / "storage/contents/1/fr-1-1.pdf";
  fs::create_directories(target.parent_path());
  FileDownloader probe(partialFolder(), options.http);
  fs::create_directories(partialFolder());
  const std::string url = server->baseUrl() + "/storage/contents/fr-1-1.pdf";
  fs::create_symlink("/dev/full", probe.temporaryPathFor(url));
  engine->synchronize();

  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(fs::symlink_status(probe.temporaryPathFor(url))));
  EXPECT_EQ(count("content_attachments"), 0);
  Row op = db().query("SELECT * FROM sync_operations WHERE id == ?", {operation}).at(0);
  EXPECT_EQ(op["is_running"], Value(1));
  EXPECT_EQ(op["is_completed"], Value(0));
  EXPECT_TRUE(op["last_content_id"].isNull());
  int said = 0;
  for (const std::string& line : log())
    if (line.rfind("Not enough disk space: ", 0) == 0) ++said;
  EXPECT_EQ(said, 1);

  // The disk has room again: the next pass stores both contents.
  engine->synchronize();
  EXPECT_EQ(count("content_attachments"), 2);
  EXPECT_TRUE(fs::exists(target));
}

// A language is in an audience's browsing section only while it has contents
// or an operation of that audience: a download cancelled while it waited,
// also while a pass that had read it as due was busy with another, leaves no
// empty audience behind; one downloaded is there.
TEST_F(EngineTest, ACancelledDownloadLeavesNoEmptyAudienceInTheSections) {
  startServer(corpusWith(3));
  startEngine();
  const auto listedFor = [&](const std::string& abr) {
    std::vector<std::string> audiences;
    for (const Row& language : API::getDownloadedLanguages(db(), ""))
      if (language["abr"] == Value(abr)) {
        if (language["muslim"] == Value(1)) audiences.push_back("muslim");
        if (language["non_muslim"] == Value(1)) audiences.push_back("non-muslim");
      }
    return audiences;
  };
  const std::string path = engine->databasePath();

  // Cancelled before any pass.
  ASSERT_TRUE(API::cancelSyncOperation(db(), queue("en", false)));
  engine->synchronize();
  EXPECT_EQ(listedFor("en"), std::vector<std::string>{});

  // Cancelled from the screens while the pass that read it as due stores
  // another language's contents.
  queue("fr", true);
  const std::int64_t english = queue("en", false);
  bool cancelled = false;
  SyncProgress progress;
  progress.contentStored = [&](std::int64_t, std::int64_t stored) {
    if (stored != 1 || cancelled) return;
    Database screens = Database::openExisting(path);
    cancelled = API::cancelSyncOperation(screens, english);
  };
  engine->setProgress(progress);
  engine->synchronize();
  engine->setProgress({});
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(listedFor("en"), std::vector<std::string>{});
  EXPECT_EQ(listedFor("fr"), std::vector<std::string>{"muslim"});
  // The pass went on past the cancelled operation.
  const auto lines = log();
  EXPECT_EQ(indexOf(lines, "Synchronizer: Something went wrong"), -1);

  // Queued and downloaded, it is there (with no content yet: its operation).
  queue("en", false);
  engine->synchronize();
  EXPECT_EQ(listedFor("en"), std::vector<std::string>{"non-muslim"});
}

// A library where an earlier build left such a flag behind is repaired at the
// start; a flag with contents or an operation behind it stays.
TEST_F(EngineTest, TheStartClearsAudienceFlagsWithNothingBehindThem) {
  startServer(corpusWith(2));
  startEngine();
  queue("fr", true);
  engine->synchronize();
  db().execute("UPDATE languages SET non_muslim = 1 WHERE abr == 'en'");
  db().execute("UPDATE languages SET muslim = 1 WHERE abr == 'ar'");
  API::insertSyncOperation(db(), "ar", languageId("ar"), true);
  engine.reset();
  startEngine();
  const auto flags = [&](const std::string& abr) {
    const Row row = db().query("SELECT muslim, non_muslim FROM languages WHERE abr == ?", {abr}).at(0);
    return std::make_pair(row["muslim"], row["non_muslim"]);
  };
  EXPECT_EQ(flags("en"), std::make_pair(Value(0), Value(0)));
  EXPECT_EQ(flags("ar"), std::make_pair(Value(1), Value(0)));
  EXPECT_EQ(flags("fr"), std::make_pair(Value(1), Value(0)));
}

// A content whose attachments were stored in another order than their own
// (the server lists them so, or a retried file came last) shows and serves
// them in their order, on the content page and in the library's catalog.
TEST_F(EngineTest, AttachmentsAreShownAndServedInTheirOrderWhateverOrderTheyWereStoredIn) {
  cs::Corpus corpus = baseCorpus();
  json content = makeContent(1, "fr", true, false, 4);
  // Listed 3, 1, 4, 2; the first listed fails once, so that it is stored
  // after the attachments that follow it.
  json& attachments = content["attachments"];
  attachments = json::array({attachments[2], attachments[0], attachments[3], attachments[1]});
  corpus.contents.push_back(content);
  addFilesFor(corpus);
  startServer(corpus);
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path == "/storage/contents/fr-1-3.pdf" && request.pathCount == 1
               ? cs::Fault::withStatus(500)
               : cs::Fault::none();
  });
  startEngine();
  queue("fr", true);
  engine->synchronize();

  const auto orders = [](const std::vector<std::string>& urls) {
    std::vector<char> out;
    for (const std::string& url : urls) out.push_back(url[url.size() - 5]);
    return out;
  };
  std::vector<std::string> stored;
  for (const Row& row : db().query("SELECT url FROM content_attachments ORDER BY rowid"))
    stored.push_back(row["url"].asText());
  ASSERT_EQ(stored.size(), 4u);
  ASSERT_NE(orders(stored), (std::vector<char>{'1', '2', '3', '4'})) << "stored in order: the case proves nothing";

  std::vector<std::string> shown;
  for (const Row& row : API::getContentAttachments(db(), 1)) shown.push_back(row["url"].asText());
  EXPECT_EQ(orders(shown), (std::vector<char>{'1', '2', '3', '4'}));
  const Rows first = API::getContentAttachments(db(), 1, true);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(orders({first[0]["url"].asText()}), std::vector<char>{'1'});

  LibraryCatalog catalog(engine->databasePath(), engine->storagePath());
  const auto page = catalog.contents("fr", true, 0, 10);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->items.size(), 1u);
  std::vector<std::string> served;
  const json offered = json::parse(page->items[0]);
  for (const json& attachment : offered["attachments"])
    served.push_back(attachment["url"].get<std::string>());
  EXPECT_EQ(orders(served), (std::vector<char>{'1', '2', '3', '4'}));
}

namespace {

// The engine built again on the test's options after startEngine() (which
// sets short limits of its own).
void restartEngine(std::unique_ptr<Synchronizer>& engine, const SynchronizerOptions& options) {
  engine.reset();
  engine = std::make_unique<Synchronizer>(options);
  ASSERT_NE(engine->startupSync(), StartupState::error);
}

// What the program's removal does: the engine held off the language, the
// removal once the engine has left it, then the release.
void removeAsTheProgramDoes(Synchronizer& engine, std::int64_t languageId, bool muslim) {
  engine.holdLanguage(languageId);
  engine.waitUntilLanguageIdle(languageId);
  Database other = Database::openExisting(engine.databasePath());
  LibraryRemoval(other, engine.storagePath()).remove({languageId, muslim});
  engine.releaseLanguage(languageId);
}

}  // namespace

// A removal does not wait for the file being downloaded for its language:
// the transfer is cut, nothing of the file is kept under its name, the run
// is set aside without trying the file again, and the language is gone.
TEST_F(EngineTest, ARemovalCutsTheFileBeingDownloadedForItsLanguage) {
  cs::Corpus corpus = corpusWith(3);
  corpus.files["contents/fr-2-1.pdf"] = std::string(400 * 1024, 'p');
  startServer(corpus);
  // Far longer than the removal takes: waited for, the file would come whole.
  server->setFaultHook([](const cs::RequestInfo& request) {
    return request.path == "/storage/contents/fr-2-1.pdf"
               ? cs::Fault::stallMidBody(100 * 1024, std::chrono::seconds(20))
               : cs::Fault::none();
  });
  startEngine();
  options.http.lowSpeedSeconds = 600;
  restartEngine(engine, options);
  queue("fr", true);
  const std::int64_t french = languageId("fr");
  std::thread removal;
  std::atomic<bool> whole{false};
  std::atomic<std::int64_t> receivedWhenIdle{-1};
  SyncProgress progress;
  progress.fileProgress = [&](const std::string& name, std::int64_t received, std::int64_t total) {
    if (name != "fr-2-1.pdf") return;
    if (total > 0 && received >= total) whole = true;
    if (received < 100 * 1024 || removal.joinable()) return;
    removal = std::thread([&, received] {
      engine->holdLanguage(french);
      engine->waitUntilLanguageIdle(french);
      receivedWhenIdle = received;
      Database other = Database::openExisting(engine->databasePath());
      LibraryRemoval(other, engine->storagePath()).remove({french, true});
      engine->releaseLanguage(french);
    });
  };
  engine->setProgress(progress);
  engine->synchronize();
  ASSERT_TRUE(removal.joinable());
  removal.join();
  EXPECT_GE(receivedWhenIdle.load(), 100 * 1024);
  EXPECT_FALSE(whole);
  const auto lines = log();
  EXPECT_NE(indexOf(lines, "Operation set aside: its language is being removed"), -1);
  // Cut, not failed: not tried again, and the server not taken for gone.
  EXPECT_EQ(indexOf(lines, "Attachment downloading failed!"), -1);
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("Downloading error = ", 0), std::string::npos) << line;
  EXPECT_FALSE(engine->serverUnreachable());
  EXPECT_EQ(count("contents"), 0);
  EXPECT_EQ(count("sync_operations"), 0);
  EXPECT_FALSE(fs::exists(engine->storagePath() + "/contents/2"));
  EXPECT_FALSE(fs::exists(engine->storagePath() + "/images/2"));
}

// The background attempts at a picture that failed never write into the
// folder of a content being removed or removed already: one waiting for its
// turn is dropped, one in flight is cut and waited for.
TEST_F(EngineTest, NoPictureTriedAgainWritesIntoTheFolderOfARemovedContent) {
  struct Case {
    const char* name;
    bool inFlight;
  };
  for (const Case& c : {Case{"waiting for its turn", false}, Case{"in flight", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    startServer(corpusWith(2));
    // The engine's own attempt fails; a later one, if any is made, stalls
    // a moment after its first bytes and then comes whole.
    server->setFaultHook([](const cs::RequestInfo& request) {
      if (request.path != "/storage/images/fr-1.png") return cs::Fault::none();
      return request.pathCount == 1 ? cs::Fault::withStatus(500)
                                    : cs::Fault::stallMidBody(5, std::chrono::milliseconds(800));
    });
    startEngine();
    options.imageRetryPause = std::chrono::milliseconds(c.inFlight ? 10 : 300);
    restartEngine(engine, options);
    const std::string pictures = engine->storagePath() + "/images/1";
    queue("fr", true);
    engine->synchronize();
    ASSERT_FALSE(fs::exists(pictures + "/fr-1.png"));
    const auto retries = [&] {
      int n = 0;
      for (const auto& request : server->requestLog()) n += request.target == "/storage/images/fr-1.png";
      return n - 1;
    };
    if (c.inFlight) {
      for (int i = 0; i < 500 && retries() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_EQ(retries(), 1);
    }
    removeAsTheProgramDoes(*engine, languageId("fr"), true);
    EXPECT_FALSE(fs::exists(pictures));
    // Longer than the pause and the stall: whatever attempt was left would
    // have written by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(pictures));
    EXPECT_EQ(retries(), c.inFlight ? 1 : 0);
    EXPECT_EQ(count("contents"), 0);
  }
}

// Each run tells how many contents it holds in all before its first content,
// as the reference server's first page says (25 over two pages).
TEST_F(EngineTest, ARunTellsHowManyContentsItHoldsBeforeItsFirstContent) {
  startServer(corpusWith(25));
  startEngine();
  const std::int64_t operation = queue("fr", true);
  std::vector<std::string> told;
  SyncProgress progress;
  progress.contentsTotal = [&](std::int64_t id, std::int64_t total) {
    told.push_back("total " + std::to_string(id) + " " + std::to_string(total));
  };
  progress.contentStored = [&](std::int64_t, std::int64_t stored) {
    if (stored == 1 || stored == 25) told.push_back("stored " + std::to_string(stored));
  };
  engine->setProgress(progress);
  engine->synchronize();
  EXPECT_EQ(told, (std::vector<std::string>{"total " + std::to_string(operation) + " 25", "stored 1",
                                            "stored 25"}));
}
