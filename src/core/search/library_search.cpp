// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/library_search.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "database/db_api.h"
#include "search/search_index.h"
#include "search/text_folding.h"

namespace vexalo::search {

namespace {

// Letters, digits and private-use characters make words, as for the
// full-text index's unicode61 tokenizer, so the query's words are the
// index's words.
bool isWordCharacter(UChar32 c) {
  switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_PRIVATE_USE_CHAR:
      return true;
    default:
      return false;
  }
}

struct Word {
  std::string text;
  int characters = 0;
};

std::vector<Word> wordsOf(const std::string& folded) {
  std::vector<Word> words;
  Word current;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(folded.data());
  const auto length = static_cast<std::int32_t>(folded.size());
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && isWordCharacter(c)) {
      current.text.append(folded, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
      ++current.characters;
    } else if (!current.text.empty()) {
      words.push_back(std::move(current));
      current = {};
    }
  }
  if (!current.text.empty()) words.push_back(std::move(current));
  return words;
}

// A word as an FTS5 string; the words hold no quotes, but a quote is doubled
// all the same so that no text can change the expression.
std::string quoted(const std::string& word) {
  std::string text = "\"";
  for (char c : word) {
    if (c == '"') text += '"';
    text += c;
  }
  return text + "\"";
}

// "w1" AND "w2" ..., with a * after each word for beginnings of words.
std::string allWords(const std::vector<Word>& words, bool beginnings) {
  std::string expression;
  for (const Word& word : words) {
    if (!expression.empty()) expression += " AND ";
    expression += quoted(word.text);
    if (beginnings) expression += '*';
  }
  return expression;
}

// The three-letter pieces that narrow a search for words inside words: of
// each word of three letters or more, every third piece and the last one,
// which together cover all its letters. The index keeps no positions, so
// rows that hold the pieces apart also come; the folded texts then decide.
// Asking for every piece lets fewer such rows through but costs more than
// it saves: each piece is one more list to walk in every language.
std::string trigramsOf(const std::vector<Word>& words) {
  std::string expression;
  for (const Word& word : words) {
    if (word.characters < 3) continue;
    std::vector<std::size_t> starts;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.text.data());
    const auto length = static_cast<std::int32_t>(word.text.size());
    for (std::int32_t i = 0; i < length;) {
      starts.push_back(static_cast<std::size_t>(i));
      U8_FWD_1(bytes, i, length);
    }
    starts.push_back(word.text.size());
    const std::size_t count = starts.size() - 1;
    auto piece = [&](std::size_t first) {
      if (!expression.empty()) expression += " AND ";
      expression += quoted(word.text.substr(starts[first], starts[first + 3] - starts[first]));
    };
    for (std::size_t first = 0; first + 3 <= count; first += 3) piece(first);
    if (count % 3 != 0) piece(count - 3);
  }
  return expression;
}

struct Candidate {
  std::int64_t contentId;
  MatchField field;
  bool wholeWord;
};

std::string textOf(const Value& value) { return value.isText() ? value.asText() : std::string(); }

bool startsWord(const std::string& text, std::size_t position) {
  if (position == 0) return true;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto i = static_cast<std::int32_t>(position);
  UChar32 c;
  U8_PREV(bytes, 0, i, c);
  return c < 0 || !isWordCharacter(c);
}

class LanguageSearch {
 public:
  LanguageSearch(Database& db, const std::vector<Word>& words, std::int64_t languageId,
                 std::size_t wanted)
      : db_(db),
        words_(words),
        first_(SearchIndex::firstKey(languageId)),
        last_(SearchIndex::lastKey(languageId)),
        wanted_(wanted) {}

  std::vector<Candidate> run() {
    const std::string whole = allWords(words_, false);
    // Beginnings of one or two letters come from the words' own prefix
    // lists; longer ones, and words inside words, from the pieces of three.
    const bool shortWordsOnly = std::all_of(words_.begin(), words_.end(),
                                            [](const Word& word) { return word.characters < 3; });
    const std::string beginnings = allWords(words_, true);

    fromIndex("search_words", "{name name_ar} : (" + whole + ")", MatchField::title);
    if (shortWordsOnly)
      fromIndex("search_words", "{name name_ar} : (" + beginnings + ")", MatchField::title);
    else
      fromPieces(MatchField::title);
    fromIndex("search_words", "author : (" + whole + ")", MatchField::author);
    if (shortWordsOnly)
      fromIndex("search_words", "author : (" + beginnings + ")", MatchField::author);
    else
      fromPieces(MatchField::author);
    // Descriptions are long: their whole words only.
    fromIndex("search_descriptions", whole, MatchField::description);
    return found_;
  }

 private:
  bool full() const { return found_.size() >= wanted_; }

  // `index` is one of the program's own table names, never outside text.
  Rows matches(const std::string& index, const std::string& expression, std::size_t limit) {
    try {
      return db_.query("SELECT rowid FROM " + index + " WHERE " + index +
                           " MATCH ? AND rowid BETWEEN ? AND ? LIMIT ?",
                       {expression, first_, last_, static_cast<long long>(limit)});
    } catch (const DatabaseError& e) {
      // ICU and SQLite's tokenizer may disagree on a rare character: a word
      // of ours that is two of the index becomes a phrase, which lists
      // without positions cannot answer. That word then finds nothing here;
      // the pieces of three still find it. Any other failure is the store's.
      if (std::string_view(e.what()).find("fts5:") == std::string_view::npos) throw;
      return {};
    }
  }

  void add(std::int64_t key, MatchField field, bool wholeWord) {
    const std::int64_t contentId = key & 0xFFFFFFFFLL;
    if (!full() && seen_.insert(contentId).second) found_.push_back({contentId, field, wholeWord});
  }

  // Whole words: every word of the query is a word of the field.
  void fromIndex(const std::string& index, const std::string& expression, MatchField field) {
    if (full()) return;
    // Rows found already come back too, so ask for enough to fill up.
    const bool wholeWords = expression.find('*') == std::string::npos;
    for (const Row& row : matches(index, expression, wanted_ + found_.size()))
      add(row["rowid"].asInt(), field, wholeWords);
  }

  // Every word of the query inside the field's text: the trigram index
  // narrows the rows, the folded texts decide. Beginnings of words come
  // before words found inside others. The rows are read once for titles and
  // authors together: in a language without a match, reading the
  // candidates is the whole cost.
  void fromPieces(MatchField field) {
    if (full()) return;
    if (!pieces_) pieces_ = readPieces();
    const bool title = field == MatchField::title;
    std::vector<const Row*> rows;
    for (const Row& row : *pieces_)
      if (holdsWords(row, title)) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [&](const Row* a, const Row* b) {
      return beginsWords(*a, title) && !beginsWords(*b, title);
    });
    for (const Row* row : rows) add((*row)["key"].asInt(), field, false);
  }

  Rows readPieces() {
    const std::string trigrams = trigramsOf(words_);
    if (trigrams.empty()) return {};
    std::string inTitles, inAuthor;
    std::vector<Value> params{trigrams, first_, last_};
    std::vector<Value> authorParams;
    for (const Word& word : words_) {
      inTitles += std::string(inTitles.empty() ? "" : " AND ") +
                  "(instr(search_texts.name, ?) > 0 OR instr(search_texts.name_ar, ?) > 0)";
      inAuthor += std::string(inAuthor.empty() ? "" : " AND ") + "instr(search_texts.author, ?) > 0";
      params.emplace_back(word.text);
      params.emplace_back(word.text);
      authorParams.emplace_back(word.text);
    }
    params.insert(params.end(), authorParams.begin(), authorParams.end());
    // Enough for both fields whatever the other finds.
    params.emplace_back(static_cast<long long>(2 * wanted_ + found_.size()));
    return db_.query(
        "SELECT search_texts.key AS key, search_texts.name AS name, search_texts.name_ar AS name_ar,"
        " search_texts.author AS author FROM search_trigrams"
        " JOIN search_texts ON search_texts.key == search_trigrams.rowid"
        " WHERE search_trigrams MATCH ? AND search_trigrams.rowid BETWEEN ? AND ?"
        " AND ((" + inTitles + ") OR (" + inAuthor + ")) LIMIT ?",
        params);
  }

  // Whether each word of the query is in the row's field.
  bool holdsWords(const Row& row, bool title) const {
    return std::all_of(words_.begin(), words_.end(), [&](const Word& word) {
      return title ? textOf(row["name"]).find(word.text) != std::string::npos ||
                         textOf(row["name_ar"]).find(word.text) != std::string::npos
                   : textOf(row["author"]).find(word.text) != std::string::npos;
    });
  }

  // Whether each word of the query begins a word of the row's field.
  bool beginsWords(const Row& row, bool title) const {
    const auto begins = [](const std::string& text, const std::string& word) {
      for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if (startsWord(text, at)) return true;
      return false;
    };
    return std::all_of(words_.begin(), words_.end(), [&](const Word& word) {
      return title ? begins(textOf(row["name"]), word.text) || begins(textOf(row["name_ar"]), word.text)
                   : begins(textOf(row["author"]), word.text);
    });
  }

  Database& db_;
  const std::vector<Word>& words_;
  const std::int64_t first_;
  const std::int64_t last_;
  const std::size_t wanted_;
  std::vector<Candidate> found_;
  std::unordered_set<std::int64_t> seen_;
  std::optional<Rows> pieces_;
};

// Where the query's words sit in an original title, in the title's bytes;
// for a match by beginnings of words, only where a word begins.
std::vector<TextRange> matchesIn(const std::string& title, const std::vector<Word>& words,
                                 bool anywhere) {
  if (title.empty()) return {};
  const FoldedText folded = foldWithOffsets(title);
  std::vector<TextRange> ranges;
  for (const Word& word : words) {
    for (std::size_t at = folded.text.find(word.text); at != std::string::npos;
         at = folded.text.find(word.text, at + 1)) {
      if (!anywhere && !startsWord(folded.text, at)) continue;
      const auto [begin, end] = sourceRange(folded, at, at + word.text.size());
      ranges.push_back({begin, end});
    }
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const TextRange& a, const TextRange& b) { return a.begin < b.begin; });
  std::vector<TextRange> merged;
  for (const TextRange& range : ranges) {
    if (!merged.empty() && range.begin <= merged.back().end)
      merged.back().end = std::max(merged.back().end, range.end);
    else
      merged.push_back(range);
  }
  return merged;
}

LibraryGroup groupOf(Database& db, const std::vector<Word>& words, const Row& language, int limit) {
  LibraryGroup group;
  group.language = language;
  const auto shown = static_cast<std::size_t>(std::max(limit, 0));
  const std::size_t wanted = shown + 1;
  std::vector<Candidate> candidates =
      LanguageSearch(db, words, language["id"].asInt(), wanted).run();
  group.hasMore = candidates.size() > shown;
  // The candidates come in their order already: titles, authors, then
  // descriptions, whole words first within each.
  if (group.hasMore) candidates.resize(shown);
  std::vector<std::int64_t> ids;
  for (const Candidate& candidate : candidates) ids.push_back(candidate.contentId);
  Rows rows = LibrarySearch::contentsByIds(db, ids);
  std::size_t next = 0;
  for (const Candidate& candidate : candidates) {
    // A content removed since the index was read has no row: skip it.
    if (next >= rows.size() || rows[next]["id"].asInt() != candidate.contentId) continue;
    LibraryHit hit;
    hit.content = std::move(rows[next++]);
    hit.field = candidate.field;
    hit.wholeWord = candidate.wholeWord;
    const bool anywhere = !candidate.wholeWord;
    hit.nameMatches = matchesIn(textOf(hit.content["name"]), words, anywhere);
    hit.nameArMatches = matchesIn(textOf(hit.content["name_ar"]), words, anywhere);
    group.hits.push_back(std::move(hit));
  }
  return group;
}

// The downloaded languages as the language selector reads them, in the
// languages' order, which that query leaves open.
Rows downloadedLanguages(Database& db) {
  return db.query(
      "SELECT * FROM languages WHERE (languages.muslim == true OR languages.non_muslim == true)"
      " ORDER BY languages.language_order IS NULL, languages.language_order, languages.id");
}

}  // namespace

void LibrarySearch::search(Database& db, std::string_view query, int hitsPerGroup,
                           const std::function<bool()>& cancelled,
                           const std::function<void(LibraryGroup&&)>& onGroup) {
  const std::vector<Word> words = wordsOf(foldForSearch(query));
  if (words.empty()) return;
  for (const Row& language : downloadedLanguages(db)) {
    if (cancelled && cancelled()) return;
    LibraryGroup group = groupOf(db, words, language, hitsPerGroup);
    if (!group.hits.empty()) onGroup(std::move(group));
  }
}

std::vector<std::int64_t> LibrarySearch::searchedLanguages(Database& db) {
  std::vector<std::int64_t> ids;
  for (const Row& language : downloadedLanguages(db)) ids.push_back(language["id"].asInt());
  return ids;
}

LibraryGroup LibrarySearch::searchLanguage(Database& db, std::string_view query,
                                           std::int64_t languageId, int limit) {
  Rows language = db.query("SELECT * FROM languages WHERE id == ?", {languageId});
  const std::vector<Word> words = wordsOf(foldForSearch(query));
  if (language.empty() || words.empty()) return {};
  return groupOf(db, words, language.front(), limit);
}

Rows LibrarySearch::contentsByIds(Database& db, const std::vector<std::int64_t>& ids) {
  if (ids.empty()) return {};
  std::string marks;
  std::vector<Value> params;
  for (std::int64_t id : ids) {
    marks += marks.empty() ? "?" : ", ?";
    params.emplace_back(static_cast<long long>(id));
  }
  // The row a listing gives, with the audience category a content has
  // (the Muslims' when it has both).
  Rows rows = db.query(
      "SELECT contents.*, languages.abr AS language_abr,"
      " (SELECT subject_categories.name FROM content_categories"
      "  JOIN subject_categories ON subject_categories.id == content_categories.subject_category_id"
      "  WHERE content_categories.content_id == contents.id AND subject_categories.source_id IN (" +
          std::to_string(API::kMuslimCategory) + ", " + std::to_string(API::kNonMuslimCategory) +
          ")  ORDER BY subject_categories.source_id DESC LIMIT 1) AS subject_category_name,"
          " content_types.key AS content_type"
          " FROM contents"
          " LEFT JOIN content_types ON content_types.id == contents.content_type_id"
          " LEFT JOIN languages ON languages.id == contents.language_id"
          " WHERE contents.id IN (" +
          marks + ")",
      params);
  Rows ordered;
  ordered.reserve(rows.size());
  for (std::int64_t id : ids) {
    auto found = std::find_if(rows.begin(), rows.end(),
                              [id](const Row& row) { return row["id"].asInt() == id; });
    if (found != rows.end()) ordered.push_back(*found);
  }
  return ordered;
}

}  // namespace vexalo::search
