// SPDX-License-Identifier: GPL-3.0-or-later
// A stored content's files fetched again on request: a file found missing or
// damaged is replaced by a whole one from where its language comes from.
#include "database/synchronizer.h"

#include <stdexcept>

#include "constants/config.h"
#include "database/db_api.h"
#include "database/db_helpers.h"
#include "database/sync_json.h"
#include "utils/file_names.h"

namespace vexalo {

using nlohmann::json;
using namespace sync;

void Synchronizer::requestDownloadAgain(std::int64_t contentId) {
  std::lock_guard lock(againMutex_);
  againRequests_.push_back(contentId);
}

bool Synchronizer::downloadAgainRequested() const {
  std::lock_guard lock(againMutex_);
  return !againRequests_.empty();
}

void Synchronizer::serveDownloadsAgain() {
  for (;;) {
    std::int64_t contentId = 0;
    {
      std::lock_guard lock(againMutex_);
      if (againRequests_.empty()) return;
      contentId = againRequests_.front();
      againRequests_.pop_front();
    }
    const std::string content = "content " + std::to_string(contentId);
    bool whole = false;
    try {
      whole = downloadContentAgain(contentId);
      if (whole) {
        logString("The files of " + content + " were downloaded again");
      } else {
        logString("Downloading the files of " + content + " again failed");
      }
    } catch (const std::exception& e) {
      logFailure("Downloading the files of " + content + " again failed", e.what());
    }
    // Whoever asked is told, whatever happened: a request never stays open.
    if (progress_.downloadedAgain) progress_.downloadedAgain(contentId, whole);
  }
}

Synchronizer::Lookup Synchronizer::findListedContent(const std::string& apiBase,
                                                     const std::string& query,
                                                     const Value& sourceId, json& found,
                                                     std::string& why) {
  // The API has no address for one content: its listing is read page after
  // page until it comes, each page after the one before, as a run reads them.
  std::string path = "/internal-content?" + query;
  std::int64_t previousNumber = 0;
  for (;;) {
    if (stopRequested()) {
      why = "the program is closing";
      return Lookup::unanswered;
    }
    ApiResponse response = pool_->waitApi(pool_->startApi(apiBase, path));
    if (!hasJsonData(response.body)) {
      why = response.status == 0
                ? "no answer: " + response.error
                : "no list of contents: " + (response.error.empty()
                                                 ? "HTTP status " + std::to_string(response.status)
                                                 : response.error);
      return Lookup::unanswered;
    }
    const json& page = *response.body;
    for (const json& content : page["data"]) {
      try {
        if (content.is_object() && optionalId(content, "source_id") == sourceId) {
          found = content;
          return Lookup::found;
        }
      } catch (const std::exception&) {
        // A content without a readable identity is not the one looked for.
      }
    }
    const json& links = page.value("links", json());
    if (!links.is_object() || !links.contains("next") || links["next"].is_null())
      return Lookup::absent;
    const json& meta = page.value("meta", json());
    const std::optional<std::int64_t> number = meta.is_object() && meta.contains("current_page")
                                                   ? pageNumber(meta["current_page"])
                                                   : std::nullopt;
    if (!number || *number <= previousNumber ||
        *number + 1 > static_cast<std::int64_t>(kLastPageNumber)) {
      why = "the listing's pages do not follow one another";
      return Lookup::unanswered;
    }
    previousNumber = *number;
    path = "/internal-content?" + query + "&page=" + std::to_string(*number + 1);
  }
}

bool Synchronizer::downloadContentAgain(std::int64_t contentId) {
  if (!db_ || refusedDatabase_) throw std::runtime_error("the library is not open");
  const Rows rows = db_->query(
      "SELECT contents.source_content_id, contents.language_id, languages.abr,"
      " EXISTS (SELECT 1 FROM content_categories JOIN subject_categories"
      "  ON subject_categories.id == content_categories.subject_category_id"
      "  WHERE content_categories.content_id == contents.id AND subject_categories.source_id == ?)"
      " AS muslim"
      " FROM contents JOIN languages ON languages.id == contents.language_id"
      " WHERE contents.id == ?",
      {API::kMuslimCategory, contentId});
  if (rows.empty()) throw std::runtime_error("the library holds no such content");
  const Row& row = rows.front();
  // Nothing may be written into a folder that a removal is taking away: the
  // language is marked as worked on, so that a removal coming now cuts the
  // transfers and waits.
  const std::int64_t languageId = row["language_id"].toInt().value_or(-1);
  {
    std::lock_guard lock(holdMutex_);
    if (heldLanguages_.count(languageId) > 0)
      throw std::runtime_error("its language is being removed");
    againLanguage_ = languageId;
  }
  struct AgainLanguage {
    Synchronizer& engine;
    ~AgainLanguage() {
      std::lock_guard lock(engine.holdMutex_);
      engine.againLanguage_ = -1;
      // The run this request came between goes on, unless its own language
      // is held meanwhile.
      engine.transferCut_ =
          engine.stop_.load() ||
          (engine.activeLanguage_ != -1 && engine.heldLanguages_.count(engine.activeLanguage_) > 0);
      engine.holdChanged_.notify_all();
    }
  } againLanguage{*this};
  if (!row["abr"].isText()) throw std::runtime_error("its language has no abbreviation");
  if (row["source_content_id"].isNull())
    throw std::runtime_error("it has no identity on the server");
  logString("Downloading the files of content " + std::to_string(contentId) + " again");

  // Where a download of its language would take it from: the chosen library
  // on the local network first (unless it stopped answering a moment ago),
  // then the content server, which has the last word on whether it still
  // exists.
  const bool muslim = row["muslim"] == Value(1);
  const std::string query =
      "lang=" + row["abr"].asText() + (muslim ? "&q=muslim" : "") + "&last_content_id=null";
  json content;
  std::string server;
  const std::string chosen = neighbour();
  if (!chosen.empty() &&
      !(chosen == neighbourAway_ && std::chrono::steady_clock::now() < neighbourRetryAt_)) {
    std::string why;
    if (findListedContent(apiBaseAt(chosen), query, row["source_content_id"], content, why) ==
        Lookup::found) {
      server = chosen;
    } else {
      logString("Taking it from the content server: the library at " + chosen +
                (why.empty() ? " does not offer it" : " gave " + why));
    }
  }
  if (server.empty()) {
    std::string why;
    const Lookup lookup =
        findListedContent(client.baseAddress(), query, row["source_content_id"], content, why);
    if (lookup == Lookup::absent) throw std::runtime_error("the content server no longer lists it");
    if (lookup != Lookup::found) throw std::runtime_error("the content server gave " + why);
    server = Config::serverBase();
  }

  bool whole = true;
  // Each file goes through the checks of a download in a run: its name,
  // the free space, the temporary file renamed over the old one only once
  // whole, so a failure leaves the old file as it was.
  const auto fetch = [&](const TransferPool::FileRequest& request, const std::string& name,
                         const std::string& target) {
    if (progress_.downloadAgainProgress) progress_.downloadAgainProgress(contentId, 0, 0);
    const FileDownloader::Progress progress = [this, contentId, &name](std::int64_t received,
                                                                       std::int64_t total) {
      if (progress_.fileProgress) progress_.fileProgress(name, received, total);
      if (progress_.downloadAgainProgress)
        progress_.downloadAgainProgress(contentId, received, total);
    };
    const FileDownloader::Result result = pool_->place(request, target, progress);
    if (result.ok) {
      logString("Downloaded file path = " + target);
      return true;
    }
    if (result.noSpace && progress_.diskSpaceShortage)
      progress_.diskSpaceShortage(result.noSpace->needed, result.noSpace->free);
    logFailure("Downloading " + name + " again failed", result.error);
    whole = false;
    return false;
  };
  const std::string id = std::to_string(contentId);

  const json& image = field(content, "image");
  if (image.is_string()) {
    const std::string reference = image.get<std::string>();
    const auto name = safeFileName(reference);
    // An image on the outside media host is never downloaded; an unsafe name
    // never gave a path.
    if (name && reference.find(Config::mediaHostMarker()) == std::string::npos) {
      const TransferPool::FileRequest request{server + "/storage/" + reference, server, -1,
                                              spaceCheck()};
      if (fetch(request, *name, storagePath_ + "/images/" + id + "/" + *name))
        db_->execute("UPDATE contents SET image = ? WHERE id == ?",
                     {"/storage/images/" + id + "/" + *name, contentId});
    }
  }

  const json& attachments = field(content, "attachments");
  if (!attachments.is_array()) throw std::runtime_error("attachments is not a list");
  for (const json& attachment : attachments) {
    if (transfersCut())
      throw std::runtime_error(
          "its transfers were cut (the program is closing, or the language is being removed)");
    const json& urlField = field(attachment, "url");
    if (!urlField.is_string()) {
      logFailure("Downloading an attachment again failed", "url is not a text");
      whole = false;
      continue;
    }
    const std::string url = urlField.get<std::string>();
    if (url.find('?') != std::string::npos) continue;  // a link: no file
    const auto name = safeFileName(url);
    if (!name) {
      logFailure("Downloading an attachment again failed", "unsafe file name in " + url);
      whole = false;
      continue;
    }
    if (!fetch(attachmentRequest(attachment, url), *name,
               storagePath_ + "/contents/" + id + "/" + *name))
      continue;
    // The row that points at the file says what the server says of it now;
    // a file the content did not have before gets its row.
    const std::string stored = "/storage/contents/" + id + "/" + *name;
    const std::vector<Value> described{
        fromJson(field(attachment, "order")), fromJson(field(attachment, "size")),
        fromJson(field(attachment, "extension")), url, fromJson(field(attachment, "description"))};
    std::vector<Value> update = described;
    update.insert(update.end(), {contentId, stored});
    if (db_->execute("UPDATE content_attachments SET content_order = ?, size = ?, extension = ?,"
                     " url = ?, description = ? WHERE content_id == ? AND file == ?",
                     update) == 0) {
      std::vector<Value> insert = described;
      insert.insert(insert.end(), {contentId, stored, DBHelpers::getInstanceTime()});
      db_->execute(
          "INSERT INTO content_attachments (content_order, size, extension, url, description,"
          " content_id, file, updated, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)",
          insert);
    }
  }
  // The disk use follows the content's files.
  if (progress_.contentFinished) progress_.contentFinished(contentId);
  return whole;
}

}  // namespace vexalo
