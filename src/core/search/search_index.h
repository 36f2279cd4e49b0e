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
// search_words (unicode61, prefixes of 1 and 2 letters) finds whole words and
// beginnings of words in every field; search_trigrams finds pieces inside the
// words of the titles (three letters or more). Both read their text from
// search_texts and are kept in step with it by triggers.
class SearchIndex {
 public:
  // The key of a content's row in search_texts.
  static std::int64_t key(std::int64_t languageId, std::int64_t contentId);
  static std::int64_t firstKey(std::int64_t languageId) { return key(languageId, 0); }
  static std::int64_t lastKey(std::int64_t languageId) { return key(languageId, 0xFFFFFFFFLL); }

  // Creates the tables, indexes and triggers (a step of the schema's
  // migrations). The texts are filled afterwards by fill().
  static void createTables(Database& db);

  // Writes the folded texts of one stored content: its titles and
  // description as stored, and the names of its linked authors plus
  // `extraAuthorNames` (an author that the caller is about to link). Replaces
  // the content's earlier texts, also when its language changed. Does
  // nothing for a content that is not stored.
  static void writeContent(Database& db, std::int64_t contentId,
                           const std::vector<std::string>& extraAuthorNames = {});

  // Whether fill() has work: texts folded by older rules, or contents not
  // yet read since the index was added.
  static bool needsFill(Database& db);

  // Brings the texts up to date with the stored contents and the current
  // folding rules, in batches that each commit, so a fill cut by a crash or
  // a quit goes on from where it stopped. Reports (done, total) after each
  // batch; returns false when `stop` answered true before the end.
  static bool fill(Database& db, const std::function<void(std::int64_t, std::int64_t)>& progress,
                   const std::function<bool()>& stop);

  static constexpr int kFillBatch = 2000;
};

}  // namespace vexalo::search
