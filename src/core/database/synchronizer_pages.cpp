// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of an operation's query and the contents on them.
#include "database/synchronizer.h"

#include <stdexcept>

#include "api/client_api.h"
#include "database/db_helpers.h"
#include "database/sync_json.h"
#include "models/content.h"
#include "search/search_index.h"
#include "utils/date_time.h"

namespace vexalo {

using nlohmann::json;
using namespace sync;

namespace {

constexpr int kLastFirstPageRetry = 2;     // three tries of a run's first page

// Up to when a neighbour's copy of the contents is current, as its first page
// says: a time no later than now, or empty.
std::string heldAsOf(const json& page) {
  const json& meta = page.value("meta", json());
  if (!meta.is_object() || !meta.contains("held_as_of") || !meta["held_as_of"].is_string())
    return {};
  const std::string text = meta["held_as_of"].get<std::string>();
  date_time::Clock::time_point moment;
  if (!date_time::parseDateTime(text, moment) || moment > date_time::Clock::now()) return {};
  return text;
}

}  // namespace

void Synchronizer::noteContentForSearch(std::int64_t contentId) {
  if (searchBatch_.empty()) searchBatchSince_ = std::chrono::steady_clock::now();
  searchBatch_.push_back(contentId);
}

void Synchronizer::writeSearchTextsWhenDue() {
  if (searchBatch_.size() >= kSearchIndexBatch ||
      (!searchBatch_.empty() &&
       std::chrono::steady_clock::now() - searchBatchSince_ >= kSearchIndexDelay))
    writeSearchTexts();
}

void Synchronizer::writeSearchTexts() {
  if (searchBatch_.empty()) return;
  try {
    search::SearchIndex::writeContents(*db_, searchBatch_, searchHoldSet_);
  } catch (const std::exception& e) {
    // The mark of the batch stays: the next start writes what is missing.
    logString(std::string("Search index could not be updated: ") + e.what());
  }
  searchBatch_.clear();
  searchHoldSet_ = false;
}

RunResult Synchronizer::synchronizeContents(const std::string& query, std::int64_t operationId,
                                            int retries) {
  contentsStoredThisRun_ = 0;
  // Whatever way the run ends, what it stored is searchable after it.
  // Nor does anything fetched ahead outlive the run: what is whole waits for
  // its content's turn in a later run, what is cut is resumed then.
  struct SearchTextsAtEnd {
    Synchronizer& engine;
    ~SearchTextsAtEnd() {
      engine.pool_->cancelAll(engine.run_.leaving);
      engine.writeSearchTexts();
    }
  } searchTextsAtEnd{*this};
  // The first page is tried up to three times, one try right after the other.
  for (;; ++retries) {
    if (stopRequested()) return RunResult::stopped;
    ApiResponse response = requestApi("/internal-content?" + query);
    // A first page without its list of contents or its links is a failed
    // try like any other.
    if (hasJsonData(response.body) && (*response.body)["links"].is_object()) {
      pageFailure_.clear();
      if (!run_.base.empty()) run_.heldAsOf = heldAsOf(*response.body);
      if (progress_.contentsTotal)
        progress_.contentsTotal(operationId, listedTotal(*response.body));
      const PageResult result = handleContentsList(*response.body, operationId, query);
      if (result == PageResult::stopped) return RunResult::stopped;
      logString("Page: " + pageResultText(result));
      if (result == PageResult::failed && !pageFailure_.empty()) logString("Cause: " + pageFailure_);
      if (result == PageResult::failed) {
        run_.leaving = !run_.base.empty();
        return RunResult::failed;
      }
      if (result == PageResult::paused) return RunResult::paused;
      // Whatever was fetched ahead and not placed belongs to contents that
      // failed: nothing will ask for it.
      pool_->cancelAll(true);
      return RunResult::success;
    }
    // A neighbour that does not hold these contents says so at once, and
    // one that does not answer is not waited for: the content server has them.
    if (!run_.base.empty() && (response.status == 404 || run_.lost)) {
      pageFailure_ = response.status == 404 ? "the library at " + run_.base + " does not offer them"
                                            : "the library at " + run_.base + " does not answer";
      return RunResult::failed;
    }
    if (retries >= kLastFirstPageRetry) return RunResult::failed;
  }
}

std::optional<std::string> Synchronizer::reasonToChangeSource() {
  if (!run_.base.empty()) {
    if (!run_.lost && run_.fileFailed) {
      // A file failed: is the neighbour gone, or only that file?
      if (probeClient(runApiBase()).get("/get-priorities").status == 0 && !stopRequested())
        run_.lost = true;
    }
    run_.fileFailed = false;
    if (run_.lost) return "the library at " + run_.base + " stopped answering";
    return std::nullopt;
  }
  if (run_.away.empty()) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  if (!run_.check) {
    if (now < run_.nextCheck) return std::nullopt;
    // Asked for the run's own first page: an answer with contents means it
    // is back and holds them.
    run_.check = pool_->startApi(apiBaseAt(run_.away), "/internal-content?" + run_.query);
    return std::nullopt;
  }
  if (!pool_->apiFinished(*run_.check)) return std::nullopt;
  const ApiResponse answer = pool_->waitApi(*run_.check);
  run_.check.reset();
  run_.nextCheck = now + options_.neighbourRecheck;
  if (answer.status != 200 || !hasJsonData(answer.body)) return std::nullopt;
  run_.back = true;
  return "the library at " + run_.away + " answers again";
}

namespace {

// The number of the page after `page`, when the page says there is one and
// its own number allows it; the checks that refuse the page run after its
// contents, as they always did.
std::optional<std::int64_t> nextPageNumber(const json& page, std::int64_t previousNumber) {
  const json& links = page.is_object() ? page.value("links", json()) : json();
  if (!links.is_object() || !links.contains("next") || links["next"].is_null()) return std::nullopt;
  const json& meta = page.value("meta", json());
  if (!meta.is_object() || !meta.contains("current_page")) return std::nullopt;
  const std::optional<std::int64_t> number = pageNumber(meta["current_page"]);
  if (!number || *number + 1 > static_cast<std::int64_t>(kLastPageNumber) || *number <= previousNumber)
    return std::nullopt;
  return *number + 1;
}

}  // namespace

PageResult Synchronizer::handleContentsList(const json& firstPage, std::int64_t operationId,
                                            const std::string& query) {
  // Pages follow one another in a loop: their number has no bound, but each
  // must come after the one before, so that a server cannot keep the loop on
  // one page.
  const json* page = &firstPage;
  json laterPage;
  std::int64_t previousNumber = 0;
  const auto pagePath = [&](std::int64_t number) {
    return "/internal-content?" + query + "&page=" + std::to_string(number);
  };
  // The page after the current one travels while the current one is stored,
  // and the files of both pages' contents ahead of their turns.
  struct NextPage {
    std::int64_t number = 0;
    TransferPool::ApiTicket ticket = 0;
    std::optional<ApiResponse> response;
  };
  std::optional<NextPage> next;
  const auto fetchAheadFor = [&](const json& listed) {
    if (!options_.fetchAhead) return;
    const json& contents = listed.is_object() ? listed.value("data", json()) : json();
    if (contents.is_array())
      for (const json& content : contents) fetchFilesAhead(content);
  };
  const auto askForNextPage = [&](const json& current) {
    next.reset();
    if (!options_.fetchAhead) return;
    if (const auto number = nextPageNumber(current, previousNumber))
      next = NextPage{*number, pool_->startApi(runApiBase(), pagePath(*number)), {}};
  };
  // Called between contents: once the next page is in, its files start.
  const auto collectNextPage = [&] {
    if (!next || next->response || !pool_->apiFinished(next->ticket)) return;
    next->response = pool_->waitApi(next->ticket);
    if (next->response->body) fetchAheadFor(*next->response->body);
  };
  try {
    fetchAheadFor(firstPage);
    for (;;) {
      askForNextPage(*page);
      const json& contents = field(*page, "data");
      if (!contents.is_array()) throw std::runtime_error("data is not a list");
      for (const json& content : contents) {
        if (synchronizeContent(content, operationId)) return PageResult::paused;
        if (stopRequested()) return PageResult::stopped;
        if (auto reason = reasonToChangeSource()) {
          pageFailure_ = std::move(*reason);
          return PageResult::failed;
        }
        pool_->pump();
        collectNextPage();
        // Between two contents: a content's files asked for again go first.
        serveDownloadsAgain();
      }
      const json& links = field(*page, "links");
      if (!links.is_object()) throw std::runtime_error("links is not an object");
      if (field(links, "next").is_null()) return PageResult::synchronized;

      const std::optional<std::int64_t> number =
          pageNumber(field(field(*page, "meta"), "current_page"));
      // The page asked for next must be a page number too.
      if (!number || *number + 1 > static_cast<std::int64_t>(kLastPageNumber))
        throw std::runtime_error("no current page from 1 to " +
                                 std::to_string(kLastPageNumber - 1));
      if (*number <= previousNumber)
        throw std::runtime_error("page " + std::to_string(*number) + " follows page " +
                                 std::to_string(previousNumber));
      previousNumber = *number;
      logString("Handling content in next page of link /internal-content?lang=" +
                options_.uiLanguageCode + "&page=" + std::to_string(*number + 1));
      ApiResponse response;
      if (next && next->number == *number + 1) {
        response = next->response ? std::move(*next->response) : pool_->waitApi(next->ticket);
        noteReachability(response);
        if (!next->response && response.body) fetchAheadFor(*response.body);
      } else {
        response = requestApi(pagePath(*number + 1));
        if (response.body) fetchAheadFor(*response.body);
      }
      next.reset();
      logString("RESPONSE");
      if (!response.body) {
        if (stopRequested()) return PageResult::stopped;
        throw std::runtime_error("no answer: " + response.error);
      }
      laterPage = std::move(*response.body);
      page = &laterPage;
    }
  } catch (const DiskSpaceShortage& e) {
    // The operation stays running; a later pass goes on once there is room.
    logString(e.what());
    if (progress_.diskSpaceShortage) progress_.diskSpaceShortage(e.needed, e.free);
    pageFailure_ = e.what();
    return PageResult::failed;
  } catch (const std::exception& e) {
    pageFailure_ = e.what();
    return PageResult::failed;
  }
}

bool Synchronizer::isPaused(std::int64_t operationId) {
  Rows rows = db_->query("SELECT is_paused FROM sync_operations WHERE id == ?", {operationId});
  if (rows.empty()) throw std::runtime_error("the operation is gone");
  return rows.front()["is_paused"] == Value(1);
}

bool Synchronizer::synchronizeContent(const json& content, std::int64_t operationId) {
  // The progress mark before this content, put back when a file of it does
  // not fit on the disk, so that the next run asks for the content again.
  std::optional<Value> markBefore;
  try {
    // The ids first: a content that fails on one leaves nothing behind.
    const Value sourceId = optionalId(content, "source_id");
    const Value translatedId = optionalId(content, "parent_source_id");
    const Value contentSourceId = optionalId(content, "id");
    Rows existing = db_->query(
        "SELECT id, name FROM contents WHERE source_content_id == ? LIMIT 1", {sourceId});
    const bool isNew = existing.empty();
    const Value id = isNew ? Value(static_cast<long long>(
                                 DBHelpers::getMaxId(*db_, DBHelpers::Table::contents)))
                           : existing.front()["id"];

    Content record;
    record.id = id;
    record.name = requiredText(content, "name");
    record.name_ar = requiredText(content, "name_ar");
    if (auto image = handleContentImage(content, id.asInt())) record.image = *image;
    record.originalItem = 1;
    record.isFeatured = requiredInteger(content, "is_featured");
    record.sourceContentID = sourceId;
    record.translatedID = translatedId;
    record.impressionCount = optionalInteger(content, "impression_count");
    record.ratingCount = 0;
    const Value abr = fromJson(field(content, "language_abr"));
    record.languageID = firstId(
        *db_, "SELECT id FROM languages WHERE abr == ? AND locale == 'ar' LIMIT 1", {abr},
        "language");
    record.contentTypeID =
        firstId(*db_, "SELECT id FROM content_types WHERE key == ? LIMIT 1",
                {fromJson(field(content, "content_type"))}, "content type");
    record.priorityID = firstId(*db_, "SELECT id FROM priorities WHERE name == ? LIMIT 1",
                                {fromJson(field(content, "priority"))}, "priority");
    record.contentSourceID = contentSourceId;
    record.description = textOrNull(content, "description");
    record.description_ar = textOrNull(content, "description_ar");
    record.fullDescription = record.description;
    record.contentOrder = textOrNull(content, "content_order");
    record.nonMuslimOrder = textOrNull(content, "non_muslim_order");
    record.locale = abr;

    const Row row = record.toMap();
    std::vector<Value> values;
    std::string columns, marks, assignments;
    for (const auto& [column, value] : row.columns()) {
      if (!columns.empty()) {
        columns += ", ";
        marks += ", ";
        assignments += ", ";
      }
      columns += column;
      marks += "?";
      assignments += column + " = ?";
      values.push_back(value);
    }
    {
      Rows mark = db_->query("SELECT last_content_id FROM sync_operations WHERE id == ?", {operationId});
      if (!mark.empty()) markBefore = mark.front()["last_content_id"];
      // The row and the progress mark that points at it are written together.
      WriteTransaction transaction(*db_);
      // The search's texts follow in a batch; until it is written, a start
      // would read this content again.
      if (searchBatch_.empty() && search::SearchIndex::holdTexts(*db_)) searchHoldSet_ = true;
      if (isNew) {
        logString("Inserting content " + record.name.asText());
        db_->execute("INSERT OR REPLACE INTO contents (" + columns + ") VALUES (" + marks + ")",
                     values);
      } else {
        logString("Updating content " + existing.front()["name"].toString());
        values.push_back(id);
        db_->execute("UPDATE contents SET " + assignments + " WHERE id == ?", values);
      }
      // The progress mark moves as soon as the row is written, before the
      // relations, so a run that begins again asks only for what follows.
      db_->execute("UPDATE sync_operations SET last_content_id = ? WHERE id == ?",
                   {id, operationId});
      transaction.commit();
    }
    ++contentsStoredThisRun_;
    // In the batch from the moment its row is in, whatever happens to its
    // relations.
    noteContentForSearch(id.asInt());
    if (progress_.contentStored) progress_.contentStored(operationId, contentsStoredThisRun_);

    logString(isNew ? "Synching Categories" : "Synching categories");
    synchronizeCategory(content, id.asInt());
    logString("Synching Attachments");
    synchronizeAttachments(content, id.asInt(), 0);
    logString("Synching Authors");
    synchronizeAuthors(content, id.asInt());
    // After the relations, so that the texts hold the author's name.
    writeSearchTextsWhenDue();
    if (progress_.contentFinished) progress_.contentFinished(id.asInt());

    if (languageHeld(record.languageID.toInt().value_or(-1))) {
      logString("Operation set aside: its language is being removed");
      return true;
    }
    if (isPaused(operationId)) {
      logString("Operation paused");
      return true;
    }
  } catch (const DiskSpaceShortage&) {
    if (markBefore)
      db_->execute("UPDATE sync_operations SET last_content_id = ? WHERE id == ?",
                   {*markBefore, operationId});
    throw;
  } catch (const std::exception& e) {
    logFailure("Failed to update or insert this content", e.what());
  }
  return false;
}

}  // namespace vexalo
