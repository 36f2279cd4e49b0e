// SPDX-License-Identifier: GPL-3.0-or-later
// The runner: one pass over the due sync operations, and what follows a finished one.
#include "database/synchronizer.h"

#include <stdexcept>

#include "database/db_api.h"
#include "database/db_helpers.h"
#include "database/sync_json.h"
#include "utils/date_time.h"

namespace vexalo {

using namespace sync;

std::int64_t Synchronizer::readUpdateInterval() {
  Rows rows = API::getUpdateEvery(*db_);
  if (rows.empty()) throw std::runtime_error("no update interval");
  auto days = rows.front()["value"].toInt();
  if (!days) throw std::runtime_error("the update interval is not a whole number");
  return *days;
}

std::string Synchronizer::runQuery(const Row& operation) const {
  const Value& mark = operation["last_content_id"];
  return operation["operation_query"].toString() + "&last_content_id=" + mark.toString();
}

void Synchronizer::insertSuccessor(const Row& operation, std::int64_t days,
                                   const std::string& since) {
  // A download paused and resumed reaches here once per run: its language
  // and audience keep the one update already waiting.
  const Rows waiting = db_->query(
      "SELECT id FROM sync_operations WHERE is_update == 1 AND is_completed == 0"
      " AND language_id == ? AND type == ? AND id != ? LIMIT 1",
      {operation["language_id"], operation["type"], operation["id"]});
  if (!waiting.empty()) return;
  const std::string start = DBHelpers::getInstanceTime(static_cast<int>(days));
  const std::string now = DBHelpers::getInstanceTime();
  db_->execute(
      "INSERT INTO sync_operations (name, is_update, operation_start, is_completed, is_paused,"
      " operation_query, created_at, update_every, language_id, type)"
      " VALUES (?, 1, ?, 0, 0, ?, ?, ?, ?, ?)",
      {"sync_operation_" + start, start,
       operation["operation_query"].toString() + "&update_date=" + (since.empty() ? now : since),
       now, days,
       operation["language_id"], operation["type"]});
}

void Synchronizer::holdLanguage(std::int64_t languageId) {
  {
    std::lock_guard lock(holdMutex_);
    heldLanguages_.insert(languageId);
    // What is being fetched for it is cut rather than waited for: a large
    // file on a slow link would keep the removal waiting for minutes.
    if (activeLanguage_ == languageId || againLanguage_ == languageId) transferCut_ = true;
    if (imageLanguage_ == languageId) imageCut_ = true;
  }
  // Its pictures waiting for another attempt are not tried: their folders
  // are going (the lock of the hold is not held here, as the worker takes
  // the two locks one after the other).
  std::lock_guard lock(imageMutex_);
  std::erase_if(imageJobs_, [&](const ImageJob& job) { return job.languageId == languageId; });
  if (currentImageLanguage_ == languageId) currentImageDropped_ = true;
  imageWake_.notify_all();
}

void Synchronizer::waitUntilLanguageIdle(std::int64_t languageId) {
  std::unique_lock lock(holdMutex_);
  holdChanged_.wait(lock, [&] {
    return (activeLanguage_ != languageId && againLanguage_ != languageId &&
            imageLanguage_ != languageId) ||
           stopRequested();
  });
}

void Synchronizer::releaseLanguage(std::int64_t languageId) {
  std::lock_guard lock(holdMutex_);
  const auto found = heldLanguages_.find(languageId);
  if (found != heldLanguages_.end()) heldLanguages_.erase(found);
}

bool Synchronizer::languageHeld(std::int64_t languageId) {
  std::lock_guard lock(holdMutex_);
  return heldLanguages_.count(languageId) > 0;
}

void Synchronizer::synchronize() {
  if (refusedDatabase_) return;
  // Whatever way an operation's turn ends, its language is free for a
  // removal waiting on it.
  struct ActiveLanguage {
    Synchronizer& engine;
    // False when the language is held: the operation is passed over.
    bool enter(std::int64_t languageId) {
      std::lock_guard lock(engine.holdMutex_);
      if (engine.heldLanguages_.count(languageId) > 0) return false;
      engine.activeLanguage_ = languageId;
      engine.transferCut_ = engine.stop_.load();
      return true;
    }
    ~ActiveLanguage() {
      std::lock_guard lock(engine.holdMutex_);
      engine.activeLanguage_ = -1;
      engine.transferCut_ = engine.stop_.load();
      engine.holdChanged_.notify_all();
    }
  };
  try {
    if (!db_) throw std::runtime_error("the database is not open");
    // A content's files asked for again come before any other work.
    serveDownloadsAgain();
    refreshReferenceListsWhenEmpty();
    Rows due = API::getScheduledSyncOperations(*db_);
    for (const Row& operation : due) {
      if (stopRequested()) return;
      serveDownloadsAgain();
      ActiveLanguage active{*this};
      if (!active.enter(operation["language_id"].toInt().value_or(-1))) continue;
      const Value& id = operation["id"];
      // The due rows were read at the start of the pass: one cancelled since
      // is gone, and its language must not enter its audience's section.
      if (db_->execute("UPDATE sync_operations SET is_running = 1 WHERE id == ?", {id}) == 0)
        continue;
      const bool muslim = operation["type"] == Value("muslim");
      db_->execute(muslim ? "UPDATE languages SET muslim = 1 WHERE id == ?"
                          : "UPDATE languages SET non_muslim = 1 WHERE id == ?",
                   {operation["language_id"]});

      const bool paused = operation["is_paused"] != Value(0);
      const bool completed = operation["is_completed"] != Value(0);
      const bool isDownload = operation["is_update"] == Value(0);
      const bool isUpdate = operation["is_update"] == Value(1);
      bool startPassed = false;
      if (operation["operation_start"].isText()) {
        date_time::Clock::time_point start;
        if (!date_time::parseDateTime(operation["operation_start"].asText(), start))
          throw std::runtime_error("unreadable operation_start");
        startPassed = start < date_time::Clock::now();
      }
      if (!paused && startPassed && !completed && isDownload) {
        runDownloadOperation(operation);
      } else if (!paused && isUpdate && !completed) {
        runUpdateOperation(operation);
      }
    }
  } catch (const std::exception& e) {
    logFailure("Synchronizer: Something went wrong", e.what());
  }
}

RunResult Synchronizer::runPages(const Row& operation, const std::string& neighbour) {
  const std::int64_t id = operation["id"].asInt();
  // The progress mark as it stands now: a run that follows another in the
  // same turn goes on from where that one left it.
  const Rows current = db_->query("SELECT * FROM sync_operations WHERE id == ?", {id});
  if (current.empty()) throw std::runtime_error("the operation is gone");
  run_ = NeighbourRun{};
  run_.base = neighbour;
  run_.query = runQuery(current.front());
  // A run from the content server while the neighbour is away asks it now
  // and then whether it is back.
  if (neighbour.empty() && operation["is_update"] == Value(0) && !neighbourAway_.empty() &&
      neighbourAway_ == this->neighbour()) {
    run_.away = neighbourAway_;
    run_.nextCheck = neighbourRetryAt_;
  }
  if (progress_.runSource) progress_.runSource(neighbour);
  if (progress_.operationChanged) progress_.operationChanged(id, true);
  const RunResult result = synchronizeContents(run_.query, id);
  if (progress_.operationChanged) progress_.operationChanged(id, false);
  return result;
}

RunResult Synchronizer::runDownloadFromSources(const Row& operation) {
  // A neighbour that comes and goes every few seconds must not keep the
  // turn going over the pages already stored: a few changes of source, then
  // the next pass.
  constexpr int kMostRuns = 4;
  RunResult result = RunResult::failed;
  std::string neighbour = this->neighbour();
  if (neighbour == neighbourAway_ && std::chrono::steady_clock::now() < neighbourRetryAt_)
    neighbour.clear();
  for (int run = 0; run < kMostRuns; ++run) {
    if (!neighbour.empty()) logString("Taking these contents from the library at " + neighbour);
    result = runPages(operation, neighbour);
    if (result != RunResult::failed || stopRequested()) return result;
    if (languageHeld(operation["language_id"].toInt().value_or(-1))) return result;
    if (!neighbour.empty()) {
      // What the neighbour could not give comes from the content server,
      // from the same progress mark.
      if (run_.lost) {
        neighbourAway_ = neighbour;
        neighbourRetryAt_ = std::chrono::steady_clock::now() + options_.neighbourRecheck;
      }
      logString("Going on from the content server: " + pageFailure_);
      neighbour.clear();
      continue;
    }
    // From the content server: only a neighbour that answers again is a
    // reason to go on at once.
    if (!run_.back) return result;
    neighbour = neighbourAway_;
    neighbourAway_.clear();
  }
  return result;
}

void Synchronizer::runDownloadOperation(const Row& operation) {
  const Value& id = operation["id"];
  logString("SYNCHING WITH SYNC OPERATION " + id.toString());
  const RunResult result = runDownloadFromSources(operation);
  if (result == RunResult::stopped) return;
  // Set aside for a removal, which takes the operation away.
  if (languageHeld(operation["language_id"].toInt().value_or(-1))) return;
  if (result == RunResult::failed) {
    logString("Null RESPONSE");
    return;
  }
  Rows current = db_->query("SELECT * FROM sync_operations WHERE id == ?", {id});
  if (current.empty()) throw std::runtime_error("the operation is gone");
  if (current.front()["is_paused"] == Value(0)) {
    db_->execute(
        "UPDATE sync_operations SET is_completed = 1, operation_end = ?, is_running = 0"
        " WHERE id == ?",
        {DBHelpers::getInstanceTime(), id});
    if (progress_.downloadCompleted) {
      const bool muslim = operation["type"] == Value("muslim");
      const std::int64_t languageId = operation["language_id"].toInt().value_or(-1);
      progress_.downloadCompleted(
          languageId, muslim,
          API::countContents(*db_, muslim ? ContentTypes::muslim : ContentTypes::nonMuslim,
                             languageId));
    }
  }
  const std::int64_t days = readUpdateInterval();
  // A download completed from a neighbour is as current as the neighbour's
  // copy: the update asks the content server for what changed since then.
  if (days != 0) insertSuccessor(operation, days, run_.base.empty() ? "" : run_.heldAsOf);
}

void Synchronizer::runUpdateOperation(const Row& operation) {
  const Value& id = operation["id"];
  logString("UPDATING WITH SYNC OPERATION " + id.toString());
  if (runPages(operation) != RunResult::success) return;
  if (languageHeld(operation["language_id"].toInt().value_or(-1))) return;
  const std::int64_t days = readUpdateInterval();
  if (days != 0) insertSuccessor(operation, days);
  db_->execute("DELETE FROM sync_operations WHERE id == ?", {id});
  logString("SYNC OPERATION " + id.toString() + " FLUSHED");
}

}  // namespace vexalo
