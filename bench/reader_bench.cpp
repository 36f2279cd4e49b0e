// SPDX-License-Identifier: GPL-3.0-or-later
// The browser reader's pages on the store benchmark's 1,000,000 contents in
// 100 languages, served by the share on loopback and asked for over HTTP as a
// browser does: the home page, a listing's first page and a deep one, a
// listing search, the library search and a content page. Prints the median
// and the 95th percentile of each, and the largest page's HTML.
//
//   reader_bench <data-dir> [requests per page type] [--contents=N]

#include <httplib.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "database/asset_database.h"
#include "database/database.h"
#include "reader/html.h"
#include "share/library_share.h"
#include "store_data.h"

namespace {

namespace fs = std::filesystem;
namespace bench = vexalo::bench;
using vexalo::Database;
using Clock = std::chrono::steady_clock;

// A library folder around a copy of the migrated store, with every language
// downloaded for both audiences, as a full library's sync operations say.
fs::path prepareLibrary(const fs::path& dataDir, const fs::path& store) {
  const fs::path folder = dataDir / "reader-library";
  const fs::path database = folder / "vexalo_desktop.db";
  std::error_code ec;
  const bool fresh = fs::exists(database, ec) &&
                     fs::last_write_time(database, ec) >= fs::last_write_time(store, ec);
  if (fresh) return folder;
  fs::create_directories(folder / "storage", ec);
  std::cerr << "reader_bench: copying the store into " << folder << "\n";
  fs::copy_file(store, database, fs::copy_options::overwrite_existing);
  Database db = Database::openExisting(database.string());
  db.execute("DELETE FROM sync_operations");
  db.execute(
      "INSERT INTO sync_operations (id, language_id, type, is_update, is_completed, operation_end)"
      " SELECT ROW_NUMBER() OVER (), l.id, t.type, 0, 1, '2026-01-01 00:00:00'"
      " FROM languages l, (SELECT 'muslim' AS type UNION ALL SELECT 'non-muslim') t");
  return folder;
}

struct Timing {
  std::vector<double> milliseconds;
  std::size_t largest = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  bench::StoreShape shape;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--contents=")) shape.contents = std::stoi(arg.substr(11));
    else positional.push_back(arg);
  }
  if (positional.empty()) {
    std::cerr << "usage: reader_bench <data-dir> [requests per page type] [--contents=N]\n";
    return 2;
  }
  const fs::path dataDir = positional[0];
  const int requests = positional.size() > 1 ? std::stoi(positional[1]) : 200;

  const bench::SplitSchema schema = bench::splitSchema(vexalo::schemaText());
  const std::vector<fs::path> stores =
      bench::prepareStores(dataDir, schema.tables, {{"indexed", schema.indexes}}, shape);
  const auto [migrated, seconds] = bench::prepareMigratedStore(stores.front(), false);
  const fs::path library = prepareLibrary(dataDir, migrated);

  // What the pages ask for: languages, content ids, search texts.
  Database db = Database::openExisting((library / "vexalo_desktop.db").string());
  std::vector<std::string> languages;
  for (const auto& row : db.query("SELECT abr FROM languages WHERE abr IS NOT NULL ORDER BY id"))
    languages.push_back(row["abr"].toString());
  const std::int64_t maxId = db.query("SELECT max(id) AS n FROM contents").front()["n"].asInt();
  const std::vector<bench::SearchText> titles = bench::searchTextsFromTitles(db, 0, 4, requests, 7);

  vexalo::LibraryShare share({library.string(), 0, "127.0.0.1", 64});
  const int port = share.start();
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);

  std::mt19937_64 random(42);
  auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
  using vexalo::reader::percentEncode;
  const std::vector<std::pair<std::string, std::function<std::string(int)>>> pageTypes = {
      {"home", [&](int) { return std::string("/en/read/"); }},
      {"listing, first page",
       [&](int) { return "/en/read/" + languages[pick(languages.size())] + "/muslims"; }},
      {"listing, deep page (200)",
       [&](int) { return "/ar/read/" + languages[pick(languages.size())] + "/non-muslims?page=200"; }},
      {"listing, search",
       [&](int i) {
         return "/en/read/" + languages[pick(languages.size())] + "/muslims?q=" +
                percentEncode(titles[static_cast<std::size_t>(i) % titles.size()].text);
       }},
      {"library search",
       [&](int i) {
         return "/en/read/search?q=" + percentEncode(titles[static_cast<std::size_t>(i) % titles.size()].text);
       }},
      {"content",
       [&](int) {
         return "/en/read/content/" +
                std::to_string(1 + std::uniform_int_distribution<std::int64_t>(0, maxId - 1)(random));
       }},
  };

  // The database read once beforehand, as a library in use sits in the
  // page cache; a listing's count is kept a few seconds for whoever pages
  // it next, so listings are told apart by whether the run asked for the
  // same listing (language, audience, search) before.
  {
    std::FILE* file = std::fopen((library / "vexalo_desktop.db").string().c_str(), "rb");
    std::vector<char> buffer(1 << 20);
    while (file && std::fread(buffer.data(), 1, buffer.size(), file) > 0) {
    }
    if (file) std::fclose(file);
  }
  std::printf("%-40s %8s %10s %10s %12s\n", "page", "requests", "median ms", "p95 ms", "largest KB");
  std::set<std::string> listingsSeen;
  for (const auto& [name, address] : pageTypes) {
    std::map<std::string, Timing> timings;
    for (int i = 0; i < requests; ++i) {
      const std::string target = address(i);
      const auto start = Clock::now();
      const auto answer = client.Get(target);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (!answer || (answer->status != 200 && answer->status != 404)) {
        std::cerr << "reader_bench: " << target << " answered "
                  << (answer ? std::to_string(answer->status) : "nothing") << "\n";
        return 1;
      }
      std::string row = name;
      if (name.rfind("listing", 0) == 0) {
        std::string listing = target.substr(target.find("/read/") + 6);
        if (const auto page = listing.find("page="); page != std::string::npos) listing.erase(page);
        row += listingsSeen.insert(listing).second ? " (first visit)" : " (again)";
      }
      Timing& timing = timings[row];
      timing.milliseconds.push_back(ms);
      timing.largest = std::max(timing.largest, answer->body.size());
    }
    for (const auto& [row, timing] : timings)
      std::printf("%-40s %8zu %10.2f %10.2f %12.1f\n", row.c_str(), timing.milliseconds.size(),
                  bench::percentile(timing.milliseconds, 0.5),
                  bench::percentile(timing.milliseconds, 0.95), timing.largest / 1024.0);
  }
  return 0;
}
