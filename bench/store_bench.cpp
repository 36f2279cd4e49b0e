// SPDX-License-Identifier: GPL-3.0-or-later
// The screens' store queries on a full-size store, with the shipped indexes
// and without any (the baseline), so the figures show what the indexes buy.
//
// Options (besides Google Benchmark's own):
//   --data-dir=PATH     where the generated databases are cached
//                       (default: $VEXALO_BENCH_DATA, else build/bench-data)
//   --contents=N        a smaller store, for a quick try (default 1000000)
//   --extra-index=SQL   adds a "candidate" database: the shipped indexes plus
//                       this statement (repeatable; "DROP INDEX ..." works too)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/asset_database.h"
#include "database/db_api.h"
#include "store_data.h"

namespace {

using vexalo::API;
using vexalo::ContentTypes;
using vexalo::Database;
using vexalo::Rows;
namespace bench = vexalo::bench;

struct Options {
  std::filesystem::path dataDir;
  bench::StoreShape shape;
  std::vector<std::string> extraIndexes;
};

// Takes our options out of argv, leaving the rest for Google Benchmark to
// judge, so a typo in either is still reported.
Options takeOptions(int& argc, char** argv) {
  Options options;
  if (const char* fromEnvironment = std::getenv("VEXALO_BENCH_DATA"); fromEnvironment) {
    options.dataDir = fromEnvironment;
  } else {
    options.dataDir = VEXALO_BENCH_DEFAULT_DATA_DIR;
  }
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--data-dir=")) {
      options.dataDir = std::string(arg.substr(11));
    } else if (arg.starts_with("--contents=")) {
      options.shape.contents = std::atoi(std::string(arg.substr(11)).c_str());
      // Fewer than ten per language leaves some languages without contents.
      if (options.shape.contents < 10 * options.shape.languages) {
        std::cerr << "store_bench: --contents needs at least " << 10 * options.shape.languages
                  << "\n";
        std::exit(1);
      }
    } else if (arg.starts_with("--extra-index=")) {
      options.extraIndexes.emplace_back(arg.substr(14));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return options;
}

// One screen query. `turn` counts the calls of one benchmark across all its
// repetitions; each query derives from it the language, audience, content or
// search text it asks for, so no single row stays hot in the cache.
struct ScreenQuery {
  std::string name;
  std::function<std::size_t(Database&, std::uint64_t turn)> run;  // returns the rows it read
  // What a correct answer on the generated store holds, to catch a benchmark
  // that measures an empty result.
  std::function<bool(std::size_t rows)> plausible;
};

std::vector<ScreenQuery> screenQueries(const bench::StoreShape& shape) {
  const auto languages = static_cast<std::uint64_t>(shape.languages);
  const auto contents = static_cast<std::uint64_t>(shape.contents);
  // Both audiences in turn; successive languages 37 apart (coprime with 100),
  // so consecutive turns land in different parts of the table.
  auto language = [languages](std::uint64_t turn) {
    return static_cast<std::int64_t>(1 + (turn / 2 * 37) % languages);
  };
  auto audience = [](std::uint64_t turn) {
    return turn % 2 == 0 ? ContentTypes::muslim : ContentTypes::nonMuslim;
  };
  auto listing = [=](int page, const auto& searches) {
    return [=](Database& db, std::uint64_t turn) {
      const std::string search =
          searches.empty() ? std::string() : std::string(searches[turn % searches.size()]);
      return API::getContents(db, audience(turn), language(turn), page, search).data.size();
    };
  };
  constexpr std::array<std::string_view, 0> noSearch{};
  return {
      {"getContents page 1", listing(1, noSearch),
       [](std::size_t rows) { return rows == API::kFirstPageSize; }},
      // Page 50 only exists when a language holds over a thousand contents of
      // each audience; a store made small with --contents may end before it.
      {"getContents page 50", listing(50, noSearch),
       [fullSize = contents / languages >= 2000](std::size_t rows) {
         return rows == API::kPageSize || !fullSize;
       }},
      {"getContents page 1 search", listing(1, bench::kContentSearches),
       [](std::size_t rows) { return rows == API::kFirstPageSize; }},
      {"getContents page 1 search (no match)", listing(1, bench::kUnmatchedContentSearches),
       [](std::size_t rows) { return rows == 0; }},
      {"getSyncLanguages",
       [](Database& db, std::uint64_t) { return API::getSyncLanguages(db, "").size(); },
       [languages](std::size_t rows) { return rows == languages; }},
      {"getDownloadedLanguages search",
       [](Database& db, std::uint64_t turn) {
         const auto search = bench::kLanguageSearches[turn % bench::kLanguageSearches.size()];
         return API::getDownloadedLanguages(db, std::string(search)).size();
       },
       [languages](std::size_t rows) { return rows > 0 && rows < languages; }},
      {"getContentAttachments firstOnly",
       [contents](Database& db, std::uint64_t turn) {
         // A prime stride that does not divide the store size visits every
         // content before repeating one.
         const auto contentId = static_cast<std::int64_t>(1 + (turn * 7919) % contents);
         return API::getContentAttachments(db, contentId, true).size();
       },
       [](std::size_t rows) { return rows == 1; }},
  };
}

double maxOf(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  Options options = takeOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const bench::SplitSchema schema = bench::splitSchema(vexalo::schemaText());
  std::vector<bench::StoreVariant> variants{{"indexed", schema.indexes}, {"baseline", {}}};
  if (!options.extraIndexes.empty()) {
    bench::StoreVariant candidate{"candidate", schema.indexes};
    candidate.indexStatements.insert(candidate.indexStatements.end(),
                                     options.extraIndexes.begin(), options.extraIndexes.end());
    variants.push_back(std::move(candidate));
  }

  std::vector<std::unique_ptr<Database>> databases;
  try {
    const auto paths =
        bench::prepareStores(options.dataDir, schema.tables, variants, options.shape);
    // As this version of the program leaves a library: with the search's
    // texts and indexes, which a listing's search reads too.
    for (const auto& path : paths) {
      const auto migrated = bench::prepareMigratedStore(path).first;
      databases.push_back(std::make_unique<Database>(Database::openExisting(migrated.string())));
    }
  } catch (const std::exception& error) {
    std::cerr << "store_bench: cannot prepare the stores: " << error.what() << "\n";
    return 1;
  }

  const std::vector<ScreenQuery> queries = screenQueries(options.shape);
  for (std::size_t v = 0; v < variants.size(); ++v) {
    Database& db = *databases[v];
    for (const ScreenQuery& query : queries) {
      for (std::uint64_t turn = 0; turn < 2; ++turn) {  // both audiences
        const std::size_t rows = query.run(db, turn);
        if (!query.plausible(rows)) {
          std::cerr << "store_bench: " << query.name << " on " << variants[v].label << " read "
                    << rows << " rows at turn " << turn << "; the generated store is not what "
                    << "the benchmark expects\n";
          return 1;
        }
      }
    }
  }

  for (const ScreenQuery& query : queries) {
    for (std::size_t v = 0; v < variants.size(); ++v) {
      Database& db = *databases[v];
      auto turns = std::make_shared<std::uint64_t>(0);
      benchmark::RegisterBenchmark(
          (query.name + "/" + variants[v].label).c_str(),
          [&db, run = query.run, turns](benchmark::State& state) {
            for (auto _ : state) {
              benchmark::DoNotOptimize(run(db, (*turns)++));
            }
          })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->ComputeStatistics("max", maxOf);
    }
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
