// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/database.h"

namespace vexalo::bench {

// The size of a store with every language downloaded for both audiences.
struct StoreShape {
  int contents = 1'000'000;
  int languages = 100;
};

// Two-letter search texts that hit some content names but far from all, so a
// listing search has to read past non-matching rows without scanning the whole
// language.
inline constexpr std::array<std::string_view, 6> kContentSearches{"ka", "ri", "mo", "an", "ex",
                                                                 "ne"};
// Two-letter search texts that no content name holds: in the syllables that
// names are built from, "q" is only ever followed by "u", "j" and "w" only by
// "a" and "y", "h" only by "o". Such a search reads the whole language before
// it knows that page 1 stays short, the slowest search a user can type.
inline constexpr std::array<std::string_view, 4> kUnmatchedContentSearches{"qa", "jo", "wu",
                                                                           "hi"};
// Search texts for the language lists: each matches a handful of the 100
// language rows in one or more of the four searched columns.
inline constexpr std::array<std::string_view, 4> kLanguageSearches{"an", "is", "ka", "ro"};

// A schema split the way SQLite runs it: the statements that build the tables
// and the CREATE INDEX statements that follow them.
struct SplitSchema {
  std::vector<std::string> tables;
  std::vector<std::string> indexes;
};

// Splits an SQL script into complete statements, each with its leading
// comments, as sqlite3_complete sees them.
std::vector<std::string> splitStatements(std::string_view script);
// True for "CREATE [UNIQUE] INDEX ..." after any leading comments.
bool isCreateIndex(std::string_view statement);
SplitSchema splitSchema(std::string_view script);

// One database the queries are measured on: the tables (always the same data)
// plus the statements that add its indexes.
struct StoreVariant {
  std::string label;
  std::vector<std::string> indexStatements;
};

// Fills an empty store (tables only) with the generated contents.
void populateStore(Database& db, const StoreShape& shape);

// Makes sure `dataDir` holds an up-to-date database for every variant and
// returns their paths in the same order. A database is reused when the hash
// stored next to it matches its schema text, its extra statements and the
// shape; otherwise it is generated again. Progress goes to stderr.
std::vector<std::filesystem::path> prepareStores(const std::filesystem::path& dataDir,
                                                 const std::vector<std::string>& tableStatements,
                                                 const std::vector<StoreVariant>& variants,
                                                 const StoreShape& shape);

// The value below which `fraction` of `values` lie (0.5 the median, 0.95
// the 95th percentile); `values` must not be empty.
double percentile(std::vector<double> values, double fraction);

// A search text cut from a stored title, and the language of that title.
struct SearchText {
  std::string text;
  std::int64_t languageId = 0;
};

// `count` search texts of `letters` letters (code points) cut from random
// titles of the language `languageId` (any language for 0), as people type
// them: every other one from the Arabic title; of each four, one as stored
// (accents, harakat), one without harakat, one folded, one as stored again.
// The same seed gives the same texts.
std::vector<SearchText> searchTextsFromTitles(Database& db, std::int64_t languageId, int letters,
                                              int count, std::uint64_t seed);

// A copy of `store` brought to the program's current layout, search texts
// and indexes included, as an older library's first start leaves it; made
// once and cached beside the store ("<name>-migrated.db") until the store,
// the search's tables or the folding rules change, or always with `again`.
// Returns the copy's path and the seconds the migration took (0 when cached).
std::pair<std::filesystem::path, double> prepareMigratedStore(const std::filesystem::path& store,
                                                              bool again = false);

}  // namespace vexalo::bench
