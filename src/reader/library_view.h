// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "database/connection_pool.h"
#include "database/database.h"
#include "search/library_search.h"
#include "share/library_catalog.h"

namespace vexalo::reader {

// A column's value as a page shows it: nothing for an absent one.
std::string textOf(const Value& value);

struct HeldLanguage {
  std::int64_t id = 0;
  std::string abr;
  std::string nameEn;
  std::string nameAr;
  std::string originalName;
};

struct ListingPage {
  Rows contents;  // the desktop listing's rows
  std::int64_t total = 0;
  std::int64_t page = 1;      // the page shown, within 1..lastPage
  std::int64_t lastPage = 1;
};

struct ContentView {
  Row content;  // the listing's row of the content
  Rows attachments;
  Rows authors;
  std::vector<std::string> categories;  // subject category names, audiences left out
};

// What the browser reader reads of a library: the languages held, listings,
// contents, the library search and the stored files, through the store's own
// queries. Read-only; calls may come from many threads at once, each on a
// connection of its own. Every call may throw DatabaseError when the library
// cannot be read.
class LibraryView {
 public:
  static constexpr int kPageSize = 24;

  LibraryView(std::string databasePath, std::string storagePath);

  // The languages with a completed download for that audience, in the
  // languages' order.
  std::vector<HeldLanguage> held(bool muslim) const;
  std::optional<HeldLanguage> heldLanguage(const std::string& abr, bool muslim) const;

  // Page `page` of the listing (a page past the last gives the last), with the
  // listing's folded search when `query` is not empty.
  ListingPage listing(const HeldLanguage& language, bool muslim, const std::string& query,
                      std::int64_t page) const;

  // The first author's name of each of `contents` that has one, by content id.
  std::map<std::int64_t, std::string> authorNames(const Rows& contents) const;

  std::optional<ContentView> content(std::int64_t id) const;
  // The full path of a content's stored picture, as storedFilePath() finds it.
  std::optional<std::string> picturePath(std::int64_t contentId) const;
  // A content's attachment by its place (1 for the first) in the order the
  // content page lists them.
  std::optional<Row> attachment(std::int64_t contentId, std::int64_t number) const;

  // The library search, as the desktop's: up to `hitsPerGroup` hits in each
  // language that has any.
  std::vector<search::LibraryGroup> search(const std::string& query, int hitsPerGroup) const;
  std::optional<search::LibraryGroup> searchLanguage(const std::string& query,
                                                     const std::string& abr, int limit) const;

  // The full path of a stored file ("/storage/contents/12/a.pdf") when it is
  // a regular file of a content's folder, reached without links.
  std::optional<std::string> storedFilePath(const std::string& storedPath) const;

 private:
  // How many contents a listing (language, audience, search) holds: counted
  // once for everyone who pages it within a few seconds.
  std::int64_t listingCount(Database& db, std::int64_t languageId, bool muslim,
                            const std::string& query) const;

  ConnectionPool connections_;
  LibraryCatalog files_;
  struct Count {
    std::int64_t total = 0;
    std::chrono::steady_clock::time_point countedAt;
  };
  mutable std::mutex countsMutex_;
  mutable std::map<std::tuple<std::int64_t, bool, std::string>, Count> counts_;
};

}  // namespace vexalo::reader
