// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.h"

namespace vexalo::search {

// Where a content matched the query, best first.
enum class MatchField { title = 0, author = 1, description = 2 };

// A run of bytes in an original (not folded) text.
struct TextRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const TextRange&) const = default;
};

struct LibraryHit {
  // The same keys as a listing's content row: every column of contents, plus
  // language_abr, subject_category_name and content_type.
  Row content;
  MatchField field = MatchField::title;
  // Every word of the query matched a whole word of the field, not only a
  // piece of one.
  bool wholeWord = false;
  // The matched letters in content["name"] and content["name_ar"], in order,
  // for highlighting; empty when the title did not match.
  std::vector<TextRange> nameMatches;
  std::vector<TextRange> nameArMatches;
};

struct LibraryGroup {
  // The row of languages the hits belong to.
  Row language;
  // Best first: title before author before description, whole words before
  // pieces of words.
  std::vector<LibraryHit> hits;
  // More hits exist beyond `hits`.
  bool hasMore = false;
};

// The search across the whole library: every downloaded language, both
// audiences, titles in both languages, authors and descriptions, compared
// through the folding of text_folding.h.
class LibrarySearch {
 public:
  static constexpr int kFirstHitsPerGroup = 3;

  // Searches the downloaded languages in the languages' order and hands each
  // language that has hits to `onGroup` as soon as it is known, with at most
  // `hitsPerGroup` hits. Returns early, without further groups, once
  // `cancelled` answers true (checked between languages). A query with no
  // letters or digits finds nothing.
  static void search(Database& db, std::string_view query, int hitsPerGroup,
                     const std::function<bool()>& cancelled,
                     const std::function<void(LibraryGroup&&)>& onGroup);

  // The first `limit` hits of one language, in the same order as search()
  // gives them ("More" asks for a longer list).
  static LibraryGroup searchLanguage(Database& db, std::string_view query,
                                     std::int64_t languageId, int limit);

  // The languages search() goes through, in its order.
  static std::vector<std::int64_t> searchedLanguages(Database& db);

  // Content rows (the listing's shape) for `ids`, in the order given; ids no
  // longer stored are left out.
  static Rows contentsByIds(Database& db, const std::vector<std::int64_t>& ids);
};

}  // namespace vexalo::search
