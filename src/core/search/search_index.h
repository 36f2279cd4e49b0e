// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/database.h"

namespace vexalo::search {

// The folded texts of every content and the two full-text indexes over them.
//
// search_texts holds, per content, its titles (name, name_ar), its authors'
// names and its description, folded by foldForSearch. Its key puts the
// content's language in the high bits (languageId << 32 | contentId), so the
// rows of one language are one range of keys: the indexes answer "the first
// matches in this language" by seeking, without reading other languages.
//
// Three full-text indexes read their text from search_texts: search_words
// (whole words of the titles and authors, and their beginnings of one or two
// letters), search_descriptions (whole words of the descriptions) and
// search_trigrams (pieces of three letters of the titles and authors, for
// longer beginnings and for words inside words: a beginning of three letters
// or more read from search_words would merge the lists of every word that
// starts with it, over the whole library, at every query). A row of
// search_texts is only ever inserted or deleted, never updated: its triggers
// queue a new row in search_pending and take a deleted one out of the
// indexes. indexPending() indexes the queue in one batch, which costs a
// fraction of indexing each content alone.
//
// The engine writes texts in batches too (writeContents, every few thousand
// contents, after some seconds on a slow link, and at the end of each run):
// written with each content, the texts' pages alone made it a fifth slower.
// holdTexts() marks, in the same commit as the first content of a batch,
// that a start must read the contents after it again should the batch never
// be written.
class SearchIndex {
 public:
  // The key of a content's row in search_texts.
  static std::int64_t key(std::int64_t languageId, std::int64_t contentId);
  static std::int64_t firstKey(std::int64_t languageId) { return key(languageId, 0); }
  static std::int64_t lastKey(std::int64_t languageId) { return key(languageId, 0xFFFFFFFFLL); }

  // Creates the tables, indexes and triggers (a step of the schema's
  // migrations). The texts are filled afterwards by fill().
  static void createTables(Database& db);

  // Writes the folded texts of one stored content: its titles, description
  // and linked authors' names as stored. Replaces the content's earlier
  // texts, also when its language changed. Does nothing for a content that
  // is not stored.
  static void writeContent(Database& db, std::int64_t contentId);

  // Before the engine stores the first content of a batch whose texts it
  // writes later: from now on the contents after the last one stored may
  // lack texts until the batch is written. Returns whether this call set
  // that mark (false when an unfinished fill had set an earlier one).
  static bool holdTexts(Database& db);
  // Writes and indexes the texts of a batch of stored contents in one
  // transaction; with `releaseHold`, clears the mark that holdTexts() set.
  static void writeContents(Database& db, const std::vector<std::int64_t>& contentIds,
                            bool releaseHold);

  // Adds the queued rows to the indexes, in one transaction; returns how
  // many there were. Until then the listing's search finds them (it reads
  // search_texts), the library search does not.
  static std::int64_t indexPending(Database& db);

  // Whether fill() has work: texts folded by older rules, contents not yet
  // read since the index was added, or rows left queued by a cut run.
  static bool needsFill(Database& db);

  // Brings the texts up to date with the stored contents and the current
  // folding rules, in batches that each commit, so a fill cut by a crash or
  // a quit goes on from where it stopped. Reports (done, total) after each
  // batch; returns false when `stop` answered true before the end.
  static bool fill(Database& db, const std::function<void(std::int64_t, std::int64_t)>& progress,
                   const std::function<bool()>& stop);

  static constexpr int kFillBatch = 2000;
  // Pages of the write-ahead log between two checkpoints during the fill.
  static constexpr int kFillCheckpointPages = 25000;

 private:
  // indexPending() inside the caller's transaction.
  static std::int64_t indexQueue(Database& db);

 public:
  // The fill indexes its queue every this many contents: batches this large
  // index several times faster than small ones.
  static constexpr int kFillIndexEvery = 20000;
  static_assert(kFillIndexEvery % kFillBatch == 0, "the fill indexes after whole batches");
};

}  // namespace vexalo::search
