// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_fixture.h"

#include "utils/paths.h"

#include "database/db_api.h"

namespace vexalo::fixture {

// Builds the corpora that an in-process content server sends out, and runs a real engine against
// that server in a temporary directory. A test puts contents from makeContent into baseCorpus, has
// addFilesFor create the bytes behind their URLs, then calls startServer, startEngine and queue
// before it synchronizes. The server comes first, because startServer publishes its address
// through the static Config. The database helpers work on the engine's own connection, so they
// need a started engine. TearDown restores the server base that was saved when the fixture was
// constructed.
json makeContent(int sourceId, const std::string& abr, bool muslim, bool nonMuslim,
                 int attachments, bool withImage) {
  const std::string tag = abr + "-" + std::to_string(sourceId);
  json categories = json::array();
  if (muslim) categories.push_back({{"source_id", 769}, {"name", "Muslims"}});
  if (nonMuslim) categories.push_back({{"source_id", 768}, {"name", "Non-Muslims"}});
  // Topics repeat by remainder: ids 1, 2 and 3 get topic ids 901, 902 and 900, and id 4 shares 901
  // with id 1.
  categories.push_back({{"source_id", 900 + sourceId % 3}, {"name", "Topic " + std::to_string(sourceId % 3)}});
  json files = json::array();
  for (int k = 1; k <= attachments; ++k) {
    // The placeholder must stay in the URL as it is: addFilesFor recognises files of this server
    // by that prefix.
    files.push_back({{"url", "{server}/storage/contents/" + tag + "-" + std::to_string(k) + ".pdf"},
                     {"order", k},
                     {"size", 100 + k},
                     {"extension", "PDF"},
                     {"description", "part " + std::to_string(k)}});
  }
  return {
      {"id", 5000 + sourceId},
      {"source_id", sourceId},
      {"parent_source_id", nullptr},
      {"name", "Title " + tag},
      {"name_ar", "عنوان " + tag},
      {"description", "About " + tag},
      {"description_ar", nullptr},
      {"image", withImage ? json("images/" + tag + ".png") : json(nullptr)},
      {"is_featured", sourceId % 2},
      {"impression_count", 10},
      {"language_abr", abr},
      {"content_type", "books"},
      {"priority", "high"},
      {"content_order", sourceId},
      {"non_muslim_order", nullptr},
      {"categories", categories},
      {"attachments", files},
      {"authors", {{"source_id", 70 + sourceId % 4}, {"name", "Author " + std::to_string(sourceId % 4)}, {"locale", abr}}},
      {"updated_at", "2026-01-01 00:00:00"},
  };
}

cs::Corpus baseCorpus() {
  cs::Corpus corpus;
  corpus.priorities = json::array({{{"name", "high"}, {"order", 1}}, {{"name", "low"}, {"order", 2}}});
  corpus.contentTypes = json::array({{{"name", "Books"}, {"key", "books"}},
                                     {{"name", "Audios"}, {"key", "audios"}},
                                     {{"name", "Videos"}, {"key", "videos"}}});
  auto language = [](const std::string& abr, const std::string& en, const std::string& ar,
                     const std::string& original, int order) {
    return json{{"name_ar", ar}, {"name_en", en}, {"abr", abr}, {"locale", "ar"},
                {"language_order", order}, {"original_name", original},
                {"muslim_slang", "Muslim"}, {"non_muslim_slang", "Non-Muslim"}};
  };
  corpus.languages = json::array({language("ar", "Arabic", "العربية", "العربية", 1),
                                  language("en", "English", "الإنجليزية", "English", 2),
                                  language("fr", "French", "الفرنسية", "Français", 3)});
  return corpus;
}

// Call this once the corpus holds its contents, as it reads the ones present at that moment. A
// body already stored under the same path is replaced.
void addFilesFor(cs::Corpus& corpus) {
  const std::string prefix = std::string(cs::kServerPlaceholder) + "/storage/";
  for (const json& content : corpus.contents) {
    if (content.contains("image") && content["image"].is_string())
      corpus.files[content["image"].get<std::string>()] = "PNG image of " + content["name"].dump();
    // Contents without a proper attachment list are passed over, so a test can hand in malformed
    // ones.
    if (!content.contains("attachments") || !content["attachments"].is_array()) continue;
    for (const json& attachment : content["attachments"]) {
      if (!attachment.contains("url") || !attachment["url"].is_string()) continue;
      std::string url = attachment["url"].get<std::string>();
      // "{server}/storage/contents/fr-1-1.pdf" is stored under "contents/fr-1-1.pdf". A link to
      // another site lacks the prefix and gets no file.
      if (url.rfind(prefix, 0) == 0)
        corpus.files[url.substr(prefix.size())] = "%PDF-1.4 body of " + url;
    }
  }
}

void EngineTest::startServer(cs::Corpus corpus, int port) {
  cs::Options serverOptions;
  serverOptions.content = std::move(corpus);
  serverOptions.port = port;
  server = std::make_unique<cs::ContentServer>(std::move(serverOptions));
  server->start();
  // Read after start(), since port 0 leaves the choice of the port to the start.
  Config::setServerBase(server->baseUrl());
}

// Overwrites the options assigned here, so a test's own values for them are lost. Others, such as
// diskSpace or the API timeout, are kept if set before this call.
void EngineTest::startEngine(const std::string& uiLanguage) {
  options.workingDirectory = dir.path().string();
  options.uiLanguageCode = uiLanguage;
  options.verificationPause = std::chrono::milliseconds(1);
  options.http.connectTimeoutSeconds = 2;
  options.http.lowSpeedSeconds = 1;
  options.imageRetryPause = std::chrono::milliseconds(50);
  engine = std::make_unique<Synchronizer>(options);
  // A failed ASSERT leaves this function but not the caller, which has to ask HasFatalFailure
  // itself.
  ASSERT_NE(engine->startupSync(), StartupState::error);
}

std::int64_t EngineTest::languageId(const std::string& abr) {
  return db().query("SELECT id FROM languages WHERE abr == ?", {abr}).at(0)["id"].asInt();
}

std::int64_t EngineTest::queue(const std::string& abr, bool muslim) {
  // The language row must exist already, and nothing is downloaded until the engine's next pass.
  return API::insertSyncOperation(db(), abr, languageId(abr), muslim);
}

// Repeated tries count too: a page asked for three times gives three entries.
std::vector<std::string> EngineTest::contentQueries() const {
  std::vector<std::string> queries;
  for (const auto& request : server->requestLog())
    if (request.path.find("/internal-content") != std::string::npos) queries.push_back(request.query);
  return queries;
}

std::int64_t EngineTest::count(const std::string& table) {
  // A table name cannot be bound as an SQL parameter, so it is joined into the text.
  return db().query("SELECT count(*) AS n FROM " + table).at(0)["n"].asInt();
}

std::string EngineTest::partialFolder() const {
  return paths::partialDownloadsPath(dir.path().string());
}

void EngineTest::TearDown() {
  // The engine ends while the server still runs, so its last requests do not meet a stopped one.
  // The server may be null if the test started none.
  engine.reset();
  if (server) server->stop();
  Config::setServerBase(savedBase);
}

}  // namespace vexalo::fixture
