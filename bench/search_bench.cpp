// SPDX-License-Identifier: GPL-3.0-or-later
// The searches on a full-size store: the store benchmark's 1,000,000
// contents in 100 languages (titles with accents and harakat), migrated from
// a file without the search's tables as an older library would be.
//
//   search_bench <data-dir> [queries per length] [--contents=N] [--keep-migrated]
//
// Prints: the migration's time (it runs every time, on a fresh copy of the
// generated store, which the listing benchmark then reuses; --keep-migrated
// takes the copy of an earlier run); the size of the folded texts and of the two full-text
// indexes; then, for queries of 1, 2, 3, 5 and 10 letters drawn from the
// stored titles (half as stored, accents and harakat included, half typed
// plainly), the median and 95th percentile of: the library search until its
// first group and until its last, and page 1 of a listing's search (one
// language and audience, about 7,000 of its 10,000 contents) with the folded
// titles and, beside it, with the plain LIKE alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "database/asset_database.h"
#include "database/db_api.h"
#include "search/library_search.h"
#include "store_data.h"

namespace {

namespace fs = std::filesystem;
using namespace vexalo;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::int64_t sizeOf(Database& db, const std::string& condition) {
  return db.query("SELECT coalesce(sum(pgsize), 0) AS n FROM dbstat WHERE " + condition)
      .front()["n"].asInt();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  bench::StoreShape shape;
  bool migrateAgain = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--contents=")) shape.contents = std::stoi(arg.substr(11));
    else if (arg == "--keep-migrated") migrateAgain = false;
    else positional.push_back(arg);
  }
  if (positional.empty()) {
    std::cerr << "usage: search_bench <data-dir> [queries per length] [--contents=N]\n";
    return 2;
  }
  const fs::path dataDir = positional[0];
  const int perLength = positional.size() > 1 ? std::stoi(positional[1]) : 60;

  const bench::SplitSchema schema = bench::splitSchema(schemaText());
  const std::vector<fs::path> stores =
      bench::prepareStores(dataDir, schema.tables, {{"indexed", schema.indexes}}, shape);

  // The migration, on a fresh copy: an older library's first start.
  const auto [searchStore, migrationSeconds] = bench::prepareMigratedStore(stores.front(), migrateAgain);
  std::printf("migration of %d contents: %.1f s\n", shape.contents, migrationSeconds);
  Database db = Database::openExisting(searchStore.string());

  const std::int64_t texts = sizeOf(db, "name IN ('search_texts', 'sqlite_autoindex_search_texts_1')");
  const std::int64_t words = sizeOf(db, "name LIKE 'search_words_%'");
  const std::int64_t descriptions = sizeOf(db, "name LIKE 'search_descriptions_%'");
  const std::int64_t trigrams = sizeOf(db, "name LIKE 'search_trigrams_%'");
  const std::int64_t textBytes =
      db.query("SELECT sum(length(CAST(name AS BLOB)) + length(CAST(name_ar AS BLOB)) +"
               " length(CAST(author AS BLOB)) + length(CAST(description AS BLOB))) AS n FROM search_texts")
          .front()["n"].asInt();
  std::printf("folded text: %.1f MB of text, %.1f MB as the table of folded texts\n",
              textBytes / 1e6, texts / 1e6);
  const std::int64_t indexes = words + descriptions + trigrams;
  std::printf(
      "indexes: words %.1f MB, descriptions %.1f MB, trigrams %.1f MB, together %.2fx the folded"
      " text\n",
      words / 1e6, descriptions / 1e6, trigrams / 1e6,
      static_cast<double>(indexes) / static_cast<double>(textBytes));

  std::printf("\n%-7s %-34s %10s %10s\n", "letters", "query", "median ms", "p95 ms");
  for (int letters : {1, 2, 3, 5, 10}) {
    const std::vector<bench::SearchText> queries =
        bench::searchTextsFromTitles(db, 0, letters, perLength, 11 + static_cast<std::uint64_t>(letters));
    std::vector<double> firstGroup, allGroups, listing, plainListing;
    std::vector<std::pair<double, std::string>> slowest;
    for (int pass = 0; pass < 2; ++pass) {
      for (const bench::SearchText& query : queries) {
        auto start = Clock::now();
        double first = -1;
        search::LibrarySearch::search(db, query.text, search::LibrarySearch::kFirstHitsPerGroup, {},
                                      [&](search::LibraryGroup&&) {
                                        if (first < 0) first = millisecondsSince(start);
                                      });
        const double all = millisecondsSince(start);
        start = Clock::now();
        API::getContents(db, ContentTypes::muslim, query.languageId, 1, query.text);
        const double page = millisecondsSince(start);
        start = Clock::now();
        db.query(
            "SELECT contents.id FROM contents"
            " JOIN content_categories ON content_categories.content_id == contents.id"
            " JOIN subject_categories ON subject_categories.id == content_categories.subject_category_id"
            " WHERE contents.language_id == ? AND subject_categories.source_id == 769"
            " AND (contents.name LIKE ? OR contents.name_ar LIKE ?)"
            " ORDER BY contents.content_order IS NULL LIMIT 0, 7",
            {query.languageId, "%" + query.text + "%", "%" + query.text + "%"});
        const double plain = millisecondsSince(start);
        // The first pass warms the page cache, as a library in use has it.
        if (pass == 0) continue;
        firstGroup.push_back(first < 0 ? all : first);
        slowest.emplace_back(all, query.text);
        allGroups.push_back(all);
        listing.push_back(page);
        plainListing.push_back(plain);
      }
    }
    // The slowest library searches, to see what makes them slow.
    std::sort(slowest.rbegin(), slowest.rend());
    for (std::size_t i = 0; i < std::min<std::size_t>(3, slowest.size()); ++i)
      std::cerr << "search_bench: slow (" << slowest[i].first << " ms): \"" << slowest[i].second
                << "\"\n";
    const auto row = [&](const char* what, const std::vector<double>& values) {
      std::printf("%-7d %-34s %10.2f %10.2f\n", letters, what, bench::percentile(values, 0.5),
                  bench::percentile(values, 0.95));
    };
    row("library: first group", firstGroup);
    row("library: every language", allGroups);
    row("listing page 1 (folded)", listing);
    row("listing page 1 (plain LIKE only)", plainListing);
  }
  return 0;
}
