// SPDX-License-Identifier: GPL-3.0-or-later
// The startup: the database and the storage folder verified (or made), then the reference tables.
#include "database/synchronizer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "database/asset_database.h"
#include "database/db_api.h"
#include "database/schema_version.h"
#include "database/sync_json.h"
#include "library/library_removal.h"
#include "search/search_index.h"
#include "utils/paths.h"

namespace vexalo {

namespace {

// An audience flag says that a language has something to read for that
// audience, from the moment a pass first takes up one of its operations. A
// download cancelled while an earlier build's pass ran could leave the flag
// set with neither an operation nor a content behind it (an empty listing in
// the browsing sections): such a flag goes.
void clearEmptyAudiences(Database& db) {
  for (const bool muslim : {true, false}) {
    const std::string flag = muslim ? "muslim" : "non_muslim";
    db.execute(
        "UPDATE languages SET " + flag + " = 0 WHERE " + flag +
            " != 0"
            " AND NOT EXISTS (SELECT 1 FROM sync_operations"
            "  WHERE sync_operations.language_id == languages.id AND sync_operations.type == ?)"
            " AND NOT EXISTS (SELECT 1 FROM contents"
            "  JOIN content_categories ON content_categories.content_id == contents.id"
            "  JOIN subject_categories"
            "   ON subject_categories.id == content_categories.subject_category_id"
            "  WHERE contents.language_id == languages.id AND subject_categories.source_id == ?)",
        {API::operationType(muslim), API::audienceCategory(muslim)});
  }
}

}  // namespace

namespace fs = std::filesystem;
using namespace sync;

bool Synchronizer::verifyFiles() {
  std::error_code ec;
  const fs::path database = paths::fromUtf8(databasePath_);
  const fs::path storage = paths::fromUtf8(storagePath_);
  if (!fs::exists(database, ec)) {
    if (ec) return false;
    // Written beside the target and moved into place, so an interrupted first
    // start never leaves a half database behind.
    const fs::path temporary = paths::fromUtf8(databasePath_ + ".vexalo-part");
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      const auto bytes = assetDatabaseBytes();
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) return false;
    }
    fs::rename(temporary, database, ec);
    if (ec) return false;
  }
  if (!fs::is_directory(storage, ec)) {
    fs::create_directory(storage, ec);
    if (ec || !fs::is_directory(storage, ec)) return false;
  }
  return true;
}

void Synchronizer::prepareSearchIndex() {
  if (!search::SearchIndex::needsFill(*db_)) return;
  std::int64_t folded = 0;
  try {
    const bool finished = search::SearchIndex::fill(
        *db_,
        [&](std::int64_t done, std::int64_t total) {
          folded = done;
          if (progress_.searchIndexProgress) progress_.searchIndexProgress(done, total);
        },
        [this] { return stopRequested(); });
    if (folded > 0)
      logString("Search index: " + std::to_string(folded) + " contents prepared" +
                (finished ? "" : ", the rest at the next start"));
  } catch (const std::exception& e) {
    // The listings still find what their plain search finds; the next start
    // tries again from where this one stopped.
    logString(std::string("Search index could not be prepared: ") + e.what());
  }
}

void Synchronizer::finishPendingRemovals() {
  try {
    if (!LibraryRemoval::hasPending(*db_)) return;
    LibraryRemoval removal(*db_, storagePath_);
    const LibraryRemoval::Outcome outcome = removal.finishPending();
    logString("Removal finished: " + std::to_string(outcome.contentsRemoved) +
              " contents and " + std::to_string(outcome.foldersRemoved) +
              " content folders removed" +
              (outcome.foldersLeft > 0
                   ? ", " + std::to_string(outcome.foldersLeft) + " folders left for the next start"
                   : ""));
  } catch (const std::exception& e) {
    logString(std::string("Removal could not be finished: ") + e.what());
  }
}

StartupState Synchronizer::startupSync() {
  bool verified = false;
  for (int attempt = 0; attempt < options_.verificationAttempts && !verified; ++attempt) {
    logString("Verifying database exists..");
    verified = verifyFiles();
    // Only when another attempt follows.
    if (!verified && attempt + 1 < options_.verificationAttempts) {
      logString("Error, retrying..");
      std::this_thread::sleep_for(options_.verificationPause);
    }
  }
  if (!verified) return StartupState::error;
  logString("Database verified..");

  try {
    db_ = Database::openExisting(databasePath_);
    // An older layout is brought up to date; a newer one ends the startup
    // here, with its reason, before anything reads or writes the file.
    schema::migrate(*db_);
    finishPendingRemovals();
    clearEmptyAudiences(*db_);
    prepareSearchIndex();
    Rows setting = API::getUpdateEvery(*db_);
    if (setting.empty()) {
      db_->execute("INSERT OR REPLACE INTO site_settings (key, value) VALUES ('update_every', ?)",
                   {"0"});
    } else if (!setting.front()["value"].toInt()) {
      throw std::runtime_error("update_every is not a whole number");
    }
    syncLanguages(0);
    syncContentTypes(0);
    syncPriorities(0);
    Rows operations = db_->query("SELECT * from sync_operations");
    return operations.empty() ? StartupState::noSyncOperations : StartupState::syncOperations;
  } catch (const schema::TooNew& e) {
    logString(std::string("Startup failed: ") + e.what());
    // Nothing of this program may write into that file.
    db_.reset();
    refusedDatabase_ = true;
    return StartupState::error;
  } catch (const std::exception& e) {
    logString(std::string("Startup failed: ") + e.what());
    return StartupState::error;
  }
}

}  // namespace vexalo
