// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "database/database.h"

namespace vexalo {

// The audience of a listing.
enum class ContentTypes { muslim, nonMuslim };

struct ContentPage {
  Rows data;
  bool lastPage = true;
};

// The store's queries. The screens use the shared connection that
// initialize() opens on the UI thread; the engine passes its own connection.
class API {
 public:
  static constexpr int kFirstPageSize = 7;
  static constexpr int kPageSize = 20;
  static constexpr int kMuslimCategory = 769;
  static constexpr int kNonMuslimCategory = 768;
  // The source id of an audience's root category, the one its listing reads.
  static constexpr int audienceCategory(bool muslim) {
    return muslim ? kMuslimCategory : kNonMuslimCategory;
  }
  // The type of an audience's sync operations.
  static constexpr const char* operationType(bool muslim) {
    return muslim ? "muslim" : "non-muslim";
  }

  // Opens "<working directory>/vexalo_desktop.db" as the shared connection.
  // False, and the shared connection stays unset, when the file is missing or
  // cannot be opened as a database.
  static bool initialize();
  static bool initialize(const std::string& path);
  // The shared connection; throws DatabaseError when initialize() has not
  // succeeded.
  static Database& shared();
  static bool isInitialized();
  // Closes the shared connection (tests).
  static void reset();

  static ContentPage getContents(Database& db, ContentTypes type, std::int64_t languageId,
                                 int page, const std::string& search);
  // `count` rows of the listing from `offset` on, in the listing's order.
  static Rows getContentsAt(Database& db, ContentTypes type, std::int64_t languageId,
                            std::int64_t offset, std::int64_t count, const std::string& search);
  // How many contents the listing of that language and audience holds, or
  // finds for `search`.
  static std::int64_t countContents(Database& db, ContentTypes type, std::int64_t languageId,
                                    const std::string& search = {});
  static Rows getContentAttachments(Database& db, std::int64_t contentId, bool firstOnly = false);
  static Rows getContentAuthors(Database& db, std::int64_t contentId);
  static Rows getDownloadedLanguages(Database& db, const std::string& search);
  static Rows getSyncLanguages(Database& db, const std::string& search);
  static Rows getQueuedSyncOperations(Database& db);
  // Where each language's download stands for each audience that has an
  // operation: language_id, type ("muslim" or "non-muslim"), and the flags
  // running, paused and pending (not completed), with completed_at, the end
  // of its latest completed operation (empty when none).
  static Rows getAudienceStates(Database& db);
  static Rows getRunningSyncOperation(Database& db);
  static Rows getScheduledSyncOperations(Database& db);
  static Rows getUpdateEvery(Database& db);
  static int updateUpdateEvery(Database& db, const std::string& value);
  // Queues one language for one audience; returns the new row id.
  static std::int64_t insertSyncOperation(Database& db, const std::string& abr,
                                          std::int64_t languageId, bool isMuslim);
  // Pauses or resumes a download that has not completed: a running one stops
  // after the content it is storing, a paused one is not due until resumed.
  // Returns whether the operation was changed (an update, a completed or an
  // unknown operation is left alone).
  static bool setSyncOperationPaused(Database& db, std::int64_t operationId, bool paused);
  // Whether the library keeps the language for that audience: it has an
  // operation of it, queued, running or completed.
  static bool keepsAudience(Database& db, std::int64_t languageId, bool isMuslim);
  // Takes a queued download that has stored nothing yet out of the queue
  // (one that stored something is removed with its contents instead, see
  // LibraryRemoval). Returns whether it went: a running, an update, a
  // completed or an unknown operation, or one with a progress mark, stays.
  static bool cancelSyncOperation(Database& db, std::int64_t operationId);
  // Queues every language for both audiences, in language order. Stops
  // silently at the first failure; what was queued stays.
  static void startFullVersion(Database& db);

  // The LIKE pattern for a search text, used as typed.
  static std::string searchPattern(const std::string& search) { return "%" + search + "%"; }
};

}  // namespace vexalo
