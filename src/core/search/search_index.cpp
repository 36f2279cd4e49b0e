// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_index.h"

#include "database/asset_database.h"
#include "search/text_folding.h"

namespace vexalo::search {

namespace {

// search_state: what the stored texts are, so that a start knows whether
// they need folding again or filling further.
//   folding_rules   the kFoldingRulesVersion the texts were folded with
//   filled_through  the fill has read every content up to this id; -1 once
//                   it has read them all (the engine keeps them since)
constexpr std::int64_t kFillComplete = -1;


const char* kDropTables = R"sql(
DROP TRIGGER IF EXISTS search_texts_inserted;
DROP TRIGGER IF EXISTS search_texts_deleted;
DROP TABLE IF EXISTS search_words;
DROP TABLE IF EXISTS search_descriptions;
DROP TABLE IF EXISTS search_trigrams;
DROP TABLE IF EXISTS search_pending;
DROP TABLE IF EXISTS search_texts;
DROP TABLE IF EXISTS search_state;
)sql";

// A content's stored texts and its linked authors' names, one row per
// content; the condition on contents.id is appended by the caller.
const char* kContentTexts =
    "SELECT contents.id, contents.language_id, contents.name, contents.name_ar,"
    " contents.description,"
    " (SELECT group_concat(authors.name, ' ') FROM content_authors"
    "  JOIN authors ON authors.id == content_authors.author_id"
    "  WHERE content_authors.content_id == contents.id) AS authors"
    " FROM contents";

std::string textOf(const Value& value) {
  if (value.isText()) return value.asText();
  if (value.isNull()) return {};
  return value.toString();
}

void writeTexts(Database& db, const Row& row) {
  const std::int64_t contentId = row["id"].asInt();
  const std::int64_t languageId = row["language_id"].toInt().value_or(0);
  db.execute("DELETE FROM search_texts WHERE content_id == ?", {contentId});
  db.execute(
      "INSERT INTO search_texts (key, content_id, name, name_ar, author, description)"
      " VALUES (?, ?, ?, ?, ?, ?)",
      {SearchIndex::key(languageId, contentId), contentId, foldForSearch(textOf(row["name"])),
       foldForSearch(textOf(row["name_ar"])), foldForSearch(textOf(row["authors"])),
       foldForSearch(textOf(row["description"]))});
}

std::int64_t stateValue(Database& db, const char* key, std::int64_t missing) {
  Rows rows = db.query("SELECT value FROM search_state WHERE key == ?", {key});
  if (rows.empty()) return missing;
  return rows.front()["value"].toInt().value_or(missing);
}

void setState(Database& db, const char* key, std::int64_t value) {
  db.execute("INSERT OR REPLACE INTO search_state (key, value) VALUES (?, ?)", {key, value});
}

}  // namespace

std::int64_t SearchIndex::key(std::int64_t languageId, std::int64_t contentId) {
  return (languageId << 32) | (contentId & 0xFFFFFFFFLL);
}

void SearchIndex::createTables(Database& db) {
  db.executeScript(std::string(searchSchemaText()));
  setState(db, "folding_rules", kFoldingRulesVersion);
  setState(db, "filled_through", 0);
}

void SearchIndex::writeContent(Database& db, std::int64_t contentId) {
  Rows rows = db.query(std::string(kContentTexts) + " WHERE contents.id == ?", {contentId});
  if (rows.empty()) return;
  writeTexts(db, rows.front());
}

bool SearchIndex::holdTexts(Database& db) {
  return db.execute(
             "UPDATE search_state SET value = (SELECT coalesce(max(id), 0) FROM contents)"
             " WHERE key == 'filled_through' AND value == ?",
             {kFillComplete}) > 0;
}

void SearchIndex::writeContents(Database& db, const std::vector<std::int64_t>& contentIds,
                                bool releaseHold) {
  WriteTransaction transaction(db);
  for (std::int64_t id : contentIds) writeContent(db, id);
  indexQueue(db);
  if (releaseHold) setState(db, "filled_through", kFillComplete);
  transaction.commit();
}

std::int64_t SearchIndex::indexPending(Database& db) {
  WriteTransaction transaction(db);
  const std::int64_t count = indexQueue(db);
  transaction.commit();
  return count;
}

std::int64_t SearchIndex::indexQueue(Database& db) {
  const std::int64_t count =
      db.query("SELECT count(*) AS n FROM search_pending").front()["n"].asInt();
  if (count == 0) return 0;
  const std::string rows =
      " FROM search_pending JOIN search_texts ON search_texts.key == search_pending.key"
      " ORDER BY search_pending.key";
  db.execute("INSERT INTO search_words (rowid, name, name_ar, author)"
             " SELECT search_texts.key, name, name_ar, author" + rows);
  db.execute("INSERT INTO search_descriptions (rowid, description)"
             " SELECT search_texts.key, description" + rows);
  db.execute("INSERT INTO search_trigrams (rowid, name, name_ar, author)"
             " SELECT search_texts.key, name, name_ar, author" + rows);
  db.execute("DELETE FROM search_pending");
  return count;
}

bool SearchIndex::needsFill(Database& db) {
  return stateValue(db, "folding_rules", 0) != kFoldingRulesVersion ||
         stateValue(db, "filled_through", 0) != kFillComplete ||
         !db.query("SELECT 1 FROM search_pending LIMIT 1").empty();
}

bool SearchIndex::fill(Database& db,
                       const std::function<void(std::int64_t, std::int64_t)>& progress,
                       const std::function<bool()>& stop) {
  if (stateValue(db, "folding_rules", 0) != kFoldingRulesVersion) {
    // Texts folded by other rules: start again from empty tables, which is
    // far quicker than deleting a million rows one index entry at a time.
    WriteTransaction transaction(db);
    db.executeScript(kDropTables);
    createTables(db);
    transaction.commit();
  }
  std::int64_t through = stateValue(db, "filled_through", 0);
  if (through == kFillComplete) {
    // Only what a cut run left queued.
    indexPending(db);
    return true;
  }

  const std::int64_t total =
      db.query("SELECT count(*) AS n FROM contents WHERE id > ?", {through}).front()["n"].asInt();
  // Fewer, larger checkpoints while the fill writes hundreds of megabytes:
  // each one waits for the disk. The usual rhythm comes back at the end.
  const std::int64_t checkpointBefore =
      db.query("PRAGMA wal_autocheckpoint").front()["wal_autocheckpoint"].asInt();
  struct Checkpoints {
    Database& db;
    std::int64_t before;
    ~Checkpoints() {
      try {
        db.query("PRAGMA wal_autocheckpoint = " + std::to_string(before));
      } catch (const DatabaseError&) {
        // Only the rhythm of checkpoints: nothing to undo.
      }
    }
  } restoreCheckpoints{db, checkpointBefore};
  // A PRAGMA takes no bound parameters; the number is the program's own.
  db.query("PRAGMA wal_autocheckpoint = " + std::to_string(kFillCheckpointPages));
  std::int64_t done = 0;
  if (progress) progress(done, total);
  for (;;) {
    if (stop && stop()) return false;
    WriteTransaction transaction(db);
    Rows batch = db.query(std::string(kContentTexts) + " WHERE contents.id > ? ORDER BY contents.id LIMIT ?",
                          {through, kFillBatch});
    for (const Row& row : batch) writeTexts(db, row);
    const bool finished = static_cast<int>(batch.size()) < kFillBatch;
    if (!batch.empty()) through = batch.back()["id"].asInt();
    setState(db, "filled_through", finished ? kFillComplete : through);
    transaction.commit();
    done += static_cast<std::int64_t>(batch.size());
    if (finished || done % kFillIndexEvery == 0) indexPending(db);
    if (progress) progress(done, total);
    if (finished) return true;
  }
}

}  // namespace vexalo::search
