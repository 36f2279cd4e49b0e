// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_removal.h"

#include <filesystem>
#include <system_error>

#include "database/db_api.h"
#include "utils/paths.h"

namespace vexalo {

namespace fs = std::filesystem;

namespace {

// Folders removed between two records of progress.
constexpr int kFolderBatch = 256;

}  // namespace

// Deletes a language's contents for one audience from the database, then their folders from disk,
// with two tables carrying unfinished work across a restart. remove() records a wish and calls
// removeRows, whose single transaction deletes the rows, clears the wish and queues the content
// ids. removeFolders then works through that queue, including ids left by earlier runs.
// finishPending() does the same for the wishes still recorded.
LibraryRemoval::LibraryRemoval(Database& db, std::string storagePath, Hooks hooks)
    : db_(db), storagePath_(std::move(storagePath)), hooks_(std::move(hooks)) {}

bool LibraryRemoval::hasPending(Database& db) {
  // Both tables matter: a removal cut after its commit has no wish any more, only queued folders.
  return !db.query("SELECT 1 FROM removals_pending UNION ALL"
                   " SELECT 1 FROM removed_content_folders LIMIT 1")
              .empty();
}

void LibraryRemoval::recordWish(const LibraryPart& part) {
  // The same wish can arrive twice, from removeFromLibrary and again from remove(). OR IGNORE
  // skips a row that would break a uniqueness constraint instead of failing.
  db_.execute("INSERT OR IGNORE INTO removals_pending (language_id, type) VALUES (?, ?)",
              {part.languageId, API::operationType(part.muslim)});
}

LibraryRemoval::Outcome LibraryRemoval::remove(const LibraryPart& part) {
  recordWish(part);
  if (hooks_.reached) hooks_.reached(Step::wishRecorded);
  Outcome outcome = removeRows(part);
  removeFolders(outcome);
  return outcome;
}

LibraryRemoval::Outcome LibraryRemoval::finishPending() {
  Outcome outcome;
  for (const Row& wish : db_.query("SELECT language_id, type FROM removals_pending")) {
    // Each wish gets its own transaction: if the second of three is cut short, the first is done
    // and two are still recorded.
    const Outcome rows = removeRows({wish["language_id"].asInt(), wish["type"] == Value("muslim")});
    outcome.contentsRemoved += rows.contentsRemoved;
    outcome.contentsKept += rows.contentsKept;
  }
  // Runs once after all wishes, and also when there were none, since folders may be queued from a
  // removal whose rows are already gone.
  removeFolders(outcome);
  return outcome;
}

LibraryRemoval::Outcome LibraryRemoval::removeRows(const LibraryPart& part) {
  const std::int64_t own = API::audienceCategory(part.muslim);
  const std::int64_t other = API::audienceCategory(!part.muslim);
  Outcome outcome;
  WriteTransaction transaction(db_);
  db_.execute("CREATE TEMP TABLE IF NOT EXISTS removal_contents (id INTEGER PRIMARY KEY)");
  // The temporary table lives as long as the connection, and finishPending() may come here several
  // times, so ids from an earlier use must not be removed again.
  db_.execute("DELETE FROM removal_contents");
  // The audience's contents, then (unless the other audience is kept) the
  // language's contents that no audience claims.
  db_.execute(
      "INSERT OR IGNORE INTO removal_contents (id)"
      " SELECT content_categories.content_id FROM content_categories"
      " JOIN subject_categories ON subject_categories.id == content_categories.subject_category_id"
      " JOIN contents ON contents.id == content_categories.content_id"
      " WHERE contents.language_id == ? AND subject_categories.source_id == ?",
      {part.languageId, own});
  const bool otherKept = API::keepsAudience(db_, part.languageId, !part.muslim);
  // Whether the content whose id is `idColumn` is in the listing of the
  // audience given as the statement's next parameter.
  const auto claimedBy = [](const std::string& idColumn) {
    // The placeholder is positional, so a caller must list its parameters in the order in which
    // the pieces stand in the finished statement.
    return "EXISTS (SELECT 1 FROM content_categories JOIN subject_categories"
           " ON subject_categories.id == content_categories.subject_category_id"
           " WHERE content_categories.content_id == " +
           idColumn + " AND subject_categories.source_id == ?)";
  };
  if (otherKept) {
    // Takes the shared contents off the list. With 1, 2 and 3 listed and 3 also linked to the
    // other audience, 1 and 2 are removed and contentsKept is 1.
    outcome.contentsKept = db_.execute(
        "DELETE FROM removal_contents WHERE " + claimedBy("removal_contents.id"), {other});
  } else {
    // Adds the contents linked to neither audience; shared ones are already listed by the first
    // insert. A content linked only to the other audience matches neither insert and stays.
    db_.execute("INSERT OR IGNORE INTO removal_contents (id) SELECT contents.id FROM contents"
                " WHERE contents.language_id == ? AND NOT " + claimedBy("contents.id") +
                    " AND NOT " + claimedBy("contents.id"),
                {part.languageId, own, other});
  }
  // The kept contents leave the removed audience's listing.
  db_.execute(
      "DELETE FROM content_categories WHERE content_id IN"
      " (SELECT id FROM contents WHERE language_id == ?)"
      " AND subject_category_id IN (SELECT id FROM subject_categories WHERE source_id == ?)",
      {part.languageId, own});
  // The ids come from the temporary table, so they can still be read after the contents rows are
  // deleted. It may be emptied only after the last statement that uses it.
  const char* inRemoved = " WHERE content_id IN (SELECT id FROM removal_contents)";
  db_.execute(std::string("DELETE FROM content_categories") + inRemoved);
  db_.execute(std::string("DELETE FROM content_attachments") + inRemoved);
  db_.execute(std::string("DELETE FROM content_authors") + inRemoved);
  // Its trigger takes the texts out of the full-text indexes.
  db_.execute(std::string("DELETE FROM search_texts") + inRemoved);
  outcome.contentsRemoved =
      db_.execute("DELETE FROM contents WHERE id IN (SELECT id FROM removal_contents)");
  // Queued in the same transaction that deletes the contents: afterwards no contents row tells
  // which folders to remove, and a cut would leave them on disk for good.
  db_.execute(
      "INSERT OR IGNORE INTO removed_content_folders (content_id) SELECT id FROM removal_contents");
  db_.execute("DELETE FROM removal_contents");
  // Whatever no content uses any more, also what an earlier cut left.
  db_.execute(
      "DELETE FROM authors WHERE NOT EXISTS"
      " (SELECT 1 FROM content_authors WHERE content_authors.author_id == authors.id)");
  // Has to follow the link deletions above, which are what leave a category unused. Links from
  // other languages count too, so a category they use stays.
  db_.execute(
      "DELETE FROM subject_categories WHERE NOT EXISTS (SELECT 1 FROM content_categories"
      " WHERE content_categories.subject_category_id == subject_categories.id)");
  db_.execute("DELETE FROM sync_operations WHERE language_id == ? AND type == ?",
              {part.languageId, API::operationType(part.muslim)});
  db_.execute(part.muslim ? "UPDATE languages SET muslim = 0 WHERE id == ?"
                          : "UPDATE languages SET non_muslim = 0 WHERE id == ?",
              {part.languageId});
  // Clearing the wish belongs to the same commit as the deletions. A cut before it repeats the
  // whole removal; a cut after it leaves only the folders to do.
  db_.execute("DELETE FROM removals_pending WHERE language_id == ? AND type == ?",
              {part.languageId, API::operationType(part.muslim)});
  transaction.commit();
  if (hooks_.reached) hooks_.reached(Step::rowsRemoved);
  return outcome;
}

void LibraryRemoval::removeFolders(Outcome& outcome) {
  // Counts the whole queue, not just this removal: 300 contents removed now and 5 folders left
  // from before give 305.
  const std::int64_t total =
      db_.query("SELECT COUNT(*) AS n FROM removed_content_folders").front()["n"].asInt();
  std::int64_t done = 0;
  std::int64_t after = -1;  // ids up to here are done or left for the next start
  // Asked once before each batch, so a batch already begun is finished first. Without a stop hook
  // the loop runs until the queue has no further ids.
  while (!(hooks_.stop && hooks_.stop())) {
    // Paging by id keeps the loop moving. Folders that failed stay in the table, and without the
    // lower bound a batch of failures would be fetched again endlessly.
    const Rows batch = db_.query(
        "SELECT content_id FROM removed_content_folders WHERE content_id > ?"
        " ORDER BY content_id LIMIT ?",
        {after, kFolderBatch});
    if (batch.empty()) break;
    std::vector<Value> cleared;
    for (const Row& row : batch) {
      const std::int64_t id = row["content_id"].asInt();
      after = id;
      bool removed = true;
      for (const char* kind : {"contents", "images"}) {
        std::error_code ec;
        // A missing folder is not an error for remove_all, so a content without a picture, or one
        // whose folders went before a cut, still counts as removed.
        fs::remove_all(paths::fromUtf8(storagePath_) / kind / std::to_string(id), ec);
        if (ec) removed = false;
      }
      // Both folders must be gone before the id is cleared; if one fails, the id stays queued and
      // both are tried again later.
      if (removed) {
        cleared.emplace_back(id);
        ++outcome.foldersRemoved;
      } else {
        ++outcome.foldersLeft;
      }
      if (hooks_.reached) hooks_.reached(Step::folderRemoved);
    }
    if (!cleared.empty()) {
      std::string marks;
      // Builds one placeholder per id, so three ids give "?, ?, ?".
      for (std::size_t i = 0; i < cleared.size(); ++i) marks += i == 0 ? "?" : ", ?";
      // Comes after the folders are gone. A cut in between only repeats this batch, where the
      // missing folders do no harm.
      db_.execute("DELETE FROM removed_content_folders WHERE content_id IN (" + marks + ")",
                  cleared);
    }
    // Failed folders count as done here, so progress still reaches the total: a queue of 305
    // reports 256, then 305.
    done += static_cast<std::int64_t>(batch.size());
    if (hooks_.progress) hooks_.progress(done, total);
  }
}

}  // namespace vexalo
