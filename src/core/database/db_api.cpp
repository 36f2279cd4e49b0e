// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/db_api.h"

#include <optional>

#include "database/db_helpers.h"
#include "search/search_index.h"
#include "search/text_folding.h"
#include "utils/date_time.h"
#include "utils/paths.h"

namespace vexalo {

namespace {

// Holds the program's shared connection and the SQL behind the content listings, the languages and
// the queue of sync operations. initialize() fills the shared slot and shared() hands it out, but
// the queries work on whichever Database they are given. Listings and their count are built from
// one filter, so both apply the same conditions. An operation's state is spread over is_completed,
// is_paused and is_running, which the queue methods combine; inserting and cancelling run in a
// write transaction, so that no other connection's write falls between their steps.
std::optional<Database>& sharedSlot() {
  static std::optional<Database> db;
  return db;
}

const char* kLanguageSearch =
    " AND (languages.original_name LIKE ? OR languages.name_en LIKE ?"
    " OR languages.name_ar LIKE ? OR languages.abr LIKE ?)";

// One value for each placeholder of kLanguageSearch; parameters bind by position, so the two must
// change together.
std::vector<Value> fourTimes(const std::string& pattern) {
  return {pattern, pattern, pattern, pattern};
}

}  // namespace

bool API::initialize() { return initialize(paths::databasePath()); }

// Replaces a connection that is already open. On failure the slot is emptied as well, so an
// earlier database does not stay in use under the new path's name.
bool API::initialize(const std::string& path) {
  try {
    sharedSlot() = Database::openExisting(path);
    return true;
  } catch (const DatabaseError&) {
    sharedSlot().reset();
    return false;
  }
}

Database& API::shared() {
  if (!sharedSlot()) throw DatabaseError("the database is not open");
  return *sharedSlot();
}

bool API::isInitialized() { return sharedSlot().has_value(); }

// Closes the shared connection; references obtained from shared() must not be used after this.
void API::reset() { sharedSlot().reset(); }

namespace {

// The FROM and WHERE of a listing: one language's contents for one audience,
// narrowed by the search over the titles as typed and as folded.
struct ListingFilter {
  std::string sql;
  std::vector<Value> params;
};

// Values are appended in the order of their "?" marks, as they bind by position: two without a
// search, four with one, eight when its folded form is not empty. Callers add their own parameters
// after these.
ListingFilter listingFilter(ContentTypes type, std::int64_t languageId, const std::string& search) {
  const bool muslim = type == ContentTypes::muslim;
  ListingFilter filter;
  filter.sql =
      " FROM contents"
      " JOIN content_categories ON content_categories.content_id == contents.id"
      " JOIN subject_categories ON subject_categories.id == content_categories.subject_category_id"
      " JOIN content_types ON content_types.id == contents.content_type_id"
      " JOIN languages ON languages.id == contents.language_id"
      " WHERE contents.language_id == ? AND subject_categories.source_id == ?";
  filter.params = {languageId, API::audienceCategory(muslim)};
  if (!search.empty()) {
    // The parenthesis opened here is closed after the folded part, so that the ORs cannot let in
    // rows of another language or audience.
    filter.sql += " AND (contents.name LIKE ? OR contents.name_ar LIKE ?";
    filter.params.emplace_back(API::searchPattern(search));
    filter.params.emplace_back(API::searchPattern(search));
    // The same search over the folded titles, so that "priere" finds
    // "prière" and "الصلاة" finds "الصَّلاة"; the folding keeps "%" and "_",
    // which act as wildcards there too. Only this language's rows of the
    // folded texts are read. A text that folds to nothing (a lone haraka)
    // adds nothing: it would match every title.
    const std::string folded = search::foldForSearch(search);
    if (!folded.empty()) {
      filter.sql +=
          " OR contents.id IN (SELECT content_id FROM search_texts WHERE key BETWEEN ? AND ?"
          " AND (search_texts.name LIKE ? OR search_texts.name_ar LIKE ?))";
      filter.params.emplace_back(search::SearchIndex::firstKey(languageId));
      filter.params.emplace_back(search::SearchIndex::lastKey(languageId));
      filter.params.emplace_back(API::searchPattern(folded));
      filter.params.emplace_back(API::searchPattern(folded));
    }
    filter.sql += ")";
  }
  return filter;
}

}  // namespace

Rows API::getContentsAt(Database& db, ContentTypes type, std::int64_t languageId,
                        std::int64_t offset, std::int64_t count, const std::string& search) {
  ListingFilter filter = listingFilter(type, languageId, search);
  std::string sql =
      "SELECT contents.*, languages.abr AS language_abr,"
      " subject_categories.name AS subject_category_name, content_types.key AS content_type" +
      filter.sql;
  // One ordering key only: the rows that have an order value come first.
  sql += type == ContentTypes::muslim ? " ORDER BY contents.content_order IS NULL"
                                      : " ORDER BY contents.non_muslim_order IS NULL";
  // In this form of LIMIT the offset comes first and the count second.
  sql += " LIMIT ?, ?";
  filter.params.emplace_back(offset);
  filter.params.emplace_back(count);
  return db.query(sql, filter.params);
}

ContentPage API::getContents(Database& db, ContentTypes type, std::int64_t languageId, int page,
                             const std::string& search) {
  const int size = page <= 1 ? kFirstPageSize : kPageSize;
  // Page 2 starts at kFirstPageSize and page 3 at kFirstPageSize + kPageSize; zero and negative
  // pages count as the first. The widening to long long comes before the multiplication, so a
  // large page number does not overflow an int.
  const long long offset = page <= 1 ? 0 : static_cast<long long>(page - 2) * kPageSize + kFirstPageSize;
  ContentPage result;
  result.data = getContentsAt(db, type, languageId, offset, size, search);
  // A page that is not full is the last. When the rows end exactly on a page boundary, the full
  // page reports false and the empty one after it reports true.
  result.lastPage = static_cast<int>(result.data.size()) < size;
  return result;
}

std::int64_t API::countContents(Database& db, ContentTypes type, std::int64_t languageId,
                                const std::string& search) {
  const ListingFilter filter = listingFilter(type, languageId, search);
  // The joins give a content one row for each matching category, and DISTINCT counts it once.
  // COUNT returns a row even when nothing matches, so front() is valid.
  return db.query("SELECT COUNT(DISTINCT contents.id) AS n" + filter.sql, filter.params)
      .front()["n"]
      .asInt();
}

Rows API::getContentAttachments(Database& db, std::int64_t contentId, bool firstOnly) {
  // The rowid settles equal order values, so the attachment picked by firstOnly is also the first
  // of the full list.
  std::string sql =
      "SELECT * FROM content_attachments WHERE content_attachments.content_id == ?"
      " ORDER BY content_attachments.content_order, content_attachments.rowid";
  if (firstOnly) sql += " LIMIT 1";
  return db.query(sql, {contentId});
}

Rows API::getContentAuthors(Database& db, std::int64_t contentId) {
  // The join with contents makes the result empty when the content's own row is gone, even if
  // links to its authors remain.
  return db.query(
      "SELECT authors.* FROM authors"
      " JOIN content_authors ON content_authors.author_id == authors.id"
      " JOIN contents ON contents.id == content_authors.content_id"
      " WHERE contents.id == ?",
      {contentId});
}

Rows API::getDownloadedLanguages(Database& db, const std::string& search) {
  // The parentheses keep the OR together when the search is appended with its AND.
  std::string sql =
      "SELECT * FROM languages WHERE (languages.muslim == true OR languages.non_muslim == true)";
  if (search.empty()) return db.query(sql);
  return db.query(sql + kLanguageSearch, fourTimes(searchPattern(search)));
}

Rows API::getSyncLanguages(Database& db, const std::string& search) {
  // The LEFT JOIN keeps languages without operations: their sync_operations.id is NULL, which
  // COUNT skips, so has_sync is 0. A language with two 'muslim' operations and no other gets 1, 1
  // and 0. WHERE TRUE is there for kLanguageSearch, which begins with AND.
  std::string sql =
      "SELECT languages.* , (COUNT(sync_operations.id) > 0) as has_sync,"
      " (COUNT(case sync_operations.type WHEN 'muslim' then 1 else null end) > 0) as muslim_sync,"
      " (COUNT(case sync_operations.type WHEN 'non-muslim' then 1 else null end)   > 0) as "
      "non_muslim_sync FROM languages LEFT JOIN sync_operations ON sync_operations.language_id == "
      "languages.id WHERE TRUE";
  std::vector<Value> params;
  if (!search.empty()) {
    sql += kLanguageSearch;
    params = fourTimes(searchPattern(search));
  }
  sql += " GROUP BY languages.id ORDER BY  has_sync DESC";
  return db.query(sql, params);
}

Rows API::getQueuedSyncOperations(Database& db) {
  // A paused operation counts as queued even while is_running is still 1. The paused ones sort
  // after the others, and within each group the lower id comes first.
  return db.query(
      "SELECT sync_operations.* , languages.original_name from sync_operations JOIN languages on "
      "languages.id == sync_operations.language_id WHERE is_completed == 0 and (is_running == 0 "
      "OR is_paused == 1) ORDER BY sync_operations.is_paused, sync_operations.id");
}

Rows API::getAudienceStates(Database& db) {
  // MAX over conditions of 0 or 1 asks whether one of the group's operations meets them. Pending
  // covers running and paused ones too. The CASE gives NULL for unfinished operations, which MAX
  // ignores, so completed_at is the latest end, or NULL when none has completed.
  return db.query(
      "SELECT language_id, type,"
      " MAX(is_completed == 0 AND is_paused == 0 AND is_running == 1) AS running,"
      " MAX(is_completed == 0 AND is_paused == 1) AS paused,"
      " MAX(is_completed == 0) AS pending,"
      " MAX(CASE WHEN is_completed == 1 THEN operation_end END) AS completed_at"
      " FROM sync_operations GROUP BY language_id, type");
}

Rows API::getRunningSyncOperation(Database& db) {
  // The pause takes precedence over the running mark, so a paused operation is not returned here
  // but by getQueuedSyncOperations().
  return db.query(
      "SELECT sync_operations.* , languages.original_name from sync_operations JOIN languages on "
      "languages.id == sync_operations.language_id WHERE is_running == 1 AND is_completed == 0 "
      "AND is_paused == 0 LIMIT 1");
}

Rows API::getScheduledSyncOperations(Database& db) {
  // "Now" carries its fraction of a second, so it sorts after a stored start
  // time of the same second: such an operation is already due.
  const std::string now = date_time::formatTimestamp(date_time::Clock::now());
  // The times are compared as text, which orders them properly only while both are written in the
  // same layout. is_running is not tested, so an operation already under way is returned as well.
  return db.query(
      "SELECT * FROM sync_operations WHERE is_completed == 0 AND is_paused == 0"
      " AND operation_start < ?",
      {now});
}

Rows API::getUpdateEvery(Database& db) {
  return db.query("SELECT * FROM site_settings WHERE site_settings.key == 'update_every' LIMIT 1");
}

int API::updateUpdateEvery(Database& db, const std::string& value) {
  // Changes an existing row only: without an 'update_every' row nothing is stored and the result
  // is 0.
  return db.execute(
      "UPDATE site_settings SET value = ? WHERE site_settings.key == 'update_every'", {value});
}

// Must not be called inside another transaction on the same connection, since SQLite does not nest
// BEGIN.
std::int64_t API::insertSyncOperation(Database& db, const std::string& abr,
                                      std::int64_t languageId, bool isMuslim) {
  // The engine's thread inserts into the same table: the id and the insert
  // that uses it must be one step.
  WriteTransaction transaction(db);
  const std::int64_t id = DBHelpers::getMaxId(db, DBHelpers::Table::syncOperations);
  const std::string now = DBHelpers::getInstanceTime();
  // For the language "fr" the stored query is "lang=fr&q=muslim" or just "lang=fr". is_running and
  // last_content_id are not named, so they take their column defaults.
  db.execute(
      "INSERT OR REPLACE INTO sync_operations (id, name, is_update, operation_start,"
      " is_completed, operation_query, created_at, is_paused, language_id, type)"
      " VALUES (?, ?, 0, ?, 0, ?, ?, 0, ?, ?)",
      {id, "sync_operation_" + std::to_string(id), now,
       "lang=" + abr + (isMuslim ? "&q=muslim" : ""), now, languageId,
       operationType(isMuslim)});
  transaction.commit();
  return id;
}

bool API::setSyncOperationPaused(Database& db, std::int64_t operationId, bool paused) {
  // The last condition makes a repeated request change nothing: pausing twice gives true, then
  // false. Completed operations and updates are left alone and give false too.
  return db.execute(
             "UPDATE sync_operations SET is_paused = ? WHERE id == ? AND is_completed == 0"
             " AND is_update == 0 AND is_paused != ?",
             {paused ? 1 : 0, operationId, paused ? 1 : 0}) > 0;
}

bool API::keepsAudience(Database& db, std::int64_t languageId, bool isMuslim) {
  // An operation in whatever state counts, completed or still waiting; one row is enough to
  // answer.
  return !db.query("SELECT 1 FROM sync_operations WHERE language_id == ? AND type == ? LIMIT 1",
                   {languageId, operationType(isMuslim)})
              .empty();
}

bool API::cancelSyncOperation(Database& db, std::int64_t operationId) {
  WriteTransaction transaction(db);
  // Read before the delete, because the language and type are still needed once the row is gone.
  const Rows operation = db.query("SELECT language_id, type FROM sync_operations WHERE id == ?",
                                  {operationId});
  // The engine marks an operation running when it takes it up, and moves
  // the mark with the first content it stores, in that content's commit.
  const bool cancelled =
      db.execute("DELETE FROM sync_operations WHERE id == ? AND is_update == 0"
                 " AND is_completed == 0 AND last_content_id IS NULL"
                 " AND (is_running == 0 OR is_paused == 1)",
                 {operationId}) > 0;
  // Leaving without commit() rolls back a transaction that has changed nothing.
  if (!cancelled) return false;
  // A download taken up and stopped before its first content put the
  // language in its audience's section; with nothing of that audience left
  // to read, it leaves it again.
  const Row& row = operation.front();
  const bool muslim = row["type"] == Value("muslim");
  // Runs after the delete, so the cancelled operation does not count as a reason to keep the mark,
  // while another of the same language and type does. A column name cannot be a bound parameter,
  // so it is chosen from two fixed words.
  db.execute(std::string("UPDATE languages SET ") + (muslim ? "muslim" : "non_muslim") +
                 " = 0 WHERE id == ? AND NOT EXISTS (SELECT 1 FROM sync_operations"
                 " WHERE language_id == ? AND type == ?)",
             {row["language_id"], row["language_id"], row["type"]});
  transaction.commit();
  return true;
}

void API::startFullVersion(Database& db) {
  try {
    // The list is read whole before the first insert, so the new operations do not affect the
    // loop.
    for (const Row& language : getSyncLanguages(db, "")) {
      const Value& abr = language["abr"];
      const Value& id = language["id"];
      // Ends the whole run, not just this language's turn; operations inserted for earlier
      // languages stay.
      if (!abr.isText() || !id.isInt()) return;
      // Each call commits by itself, so a failure in the second leaves the language with its
      // 'muslim' operation alone.
      insertSyncOperation(db, abr.asText(), id.asInt(), true);
      insertSyncOperation(db, abr.asText(), id.asInt(), false);
    }
  } catch (const DatabaseError&) {
    // Whatever was queued before the failure stays queued.
  }
}

}  // namespace vexalo
