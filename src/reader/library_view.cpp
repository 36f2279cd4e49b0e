// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/library_view.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "database/db_api.h"

namespace vexalo::reader {

namespace {

// Answers the reader's questions from the library's database: which languages are held, pages of
// listings, single contents with their parts, stored files and searches. Methods that query take a
// connection for themselves, and search takes one more for each of its workers. Listing totals are
// remembered between calls in counts_, under countsMutex_. Stored paths are turned into file paths
// in storedFilePath alone.
constexpr const char* kHeldLanguages =
    "SELECT DISTINCT l.id, l.abr, l.name_en, l.name_ar, l.original_name, l.language_order"
    " FROM languages l JOIN sync_operations o ON o.language_id == l.id"
    " WHERE o.type == ? AND o.is_update == 0 AND o.is_completed == 1 AND l.abr IS NOT NULL";

HeldLanguage heldFromRow(const Row& row) {
  HeldLanguage language;
  language.id = row["id"].asInt();
  language.abr = textOf(row["abr"]);
  language.nameEn = textOf(row["name_en"]);
  language.nameAr = textOf(row["name_ar"]);
  language.originalName = textOf(row["original_name"]);
  return language;
}

}  // namespace

std::string textOf(const Value& value) { return value.isNull() ? std::string() : value.toString(); }

// connections_ copies databasePath and files_ then moves it away, so connections_ has to be
// declared before files_ in the class: members are initialised in the order of their declaration.
LibraryView::LibraryView(std::string databasePath, std::string storagePath)
    : connections_(databasePath), files_(std::move(databasePath), std::move(storagePath)) {}

// A language is held when an operation of the asked type with is_update 0 is completed; DISTINCT
// makes one row of several such operations. "IS NULL" sorts as 0 or 1, which puts languages
// without an order last, and the id settles equal names.
std::vector<HeldLanguage> LibraryView::held(bool muslim) const {
  auto db = connections_.take();
  std::vector<HeldLanguage> languages;
  for (const Row& row :
       db->query(std::string(kHeldLanguages) +
                     " ORDER BY l.language_order IS NULL, l.language_order, l.name_en, l.id",
                 {API::operationType(muslim)}))
    languages.push_back(heldFromRow(row));
  return languages;
}

std::optional<HeldLanguage> LibraryView::heldLanguage(const std::string& abr, bool muslim) const {
  auto db = connections_.take();
  const Rows rows =
      db->query(std::string(kHeldLanguages) + " AND l.abr == ? LIMIT 1",
                {API::operationType(muslim), abr});
  if (rows.empty()) return std::nullopt;
  return heldFromRow(rows.front());
}

ListingPage LibraryView::listing(const HeldLanguage& language, bool muslim,
                                 const std::string& query, std::int64_t page) const {
  auto db = connections_.take();
  const ContentTypes type = muslim ? ContentTypes::muslim : ContentTypes::nonMuslim;
  ListingPage listing;
  // Pages count from 1, and 0 or a negative number becomes the first. The offset is the size of
  // the pages before: page 3 skips two.
  const std::int64_t wanted = std::max<std::int64_t>(page, 1);
  listing.contents =
      API::getContentsAt(*db, type, language.id, (wanted - 1) * kPageSize, kPageSize, query);
  // A first page that is not full is the whole listing (most searches): no
  // need to count.
  if (wanted == 1 && static_cast<std::int64_t>(listing.contents.size()) < kPageSize) {
    listing.total = static_cast<std::int64_t>(listing.contents.size());
    // page and lastPage keep the values that ListingPage starts with.
    return listing;
  }
  listing.total = listingCount(*db, language.id, muslim, query);
  // Rounds up: with 20 to a page, 41 contents give (41 + 19) / 20 = 3 pages. An empty listing
  // still has one page.
  listing.lastPage = std::max<std::int64_t>(1, (listing.total + kPageSize - 1) / kPageSize);
  listing.page = std::min(wanted, listing.lastPage);
  // The page asked for lies past the end, so the last page is read in its place.
  if (listing.page != wanted)
    listing.contents = API::getContentsAt(*db, type, language.id, (listing.page - 1) * kPageSize,
                                          kPageSize, query);
  return listing;
}

std::int64_t LibraryView::listingCount(Database& db, std::int64_t languageId, bool muslim,
                                      const std::string& query) const {
  // A library grows only while a download runs; a count a few seconds old
  // is off by the contents stored meanwhile at most.
  constexpr auto kFreshFor = std::chrono::seconds(10);
  constexpr std::size_t kMostKept = 2000;
  const auto key = std::make_tuple(languageId, muslim, query);
  // Taken before the count, so the time spent counting is part of the total's age.
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(countsMutex_);
    const auto found = counts_.find(key);
    if (found != counts_.end() && now - found->second.countedAt < kFreshFor)
      return found->second.total;
  }
  // Counted without the lock, so that a slow count does not hold up other listings. Two threads
  // may count the same listing at once; the later result replaces the earlier.
  const std::int64_t total = API::countContents(
      db, muslim ? ContentTypes::muslim : ContentTypes::nonMuslim, languageId, query);
  std::lock_guard lock(countsMutex_);
  // Queries come from outside and can differ without end, so the map is limited. It is emptied
  // whole, which costs only new counts.
  if (counts_.size() >= kMostKept) counts_.clear();
  counts_[key] = {total, now};
  return total;
}

// One name for each content: emplace keeps the first it meets, and the order by rowid makes that
// the author row with the lowest rowid. A content without a named author has no entry.
std::map<std::int64_t, std::string> LibraryView::authorNames(const Rows& contents) const {
  std::map<std::int64_t, std::string> names;
  if (contents.empty()) return names;
  std::string marks;
  std::vector<Value> ids;
  for (const Row& content : contents) {
    // One mark for each id, so three contents give "?,?,?"; marks and ids must stay equal in
    // number.
    marks += marks.empty() ? "?" : ",?";
    ids.push_back(content["id"]);
  }
  auto db = connections_.take();
  for (const Row& row : db->query(
           "SELECT ca.content_id, a.name FROM content_authors ca JOIN authors a"
           " ON a.id == ca.author_id WHERE ca.content_id IN (" + marks + ")"
           " AND a.name IS NOT NULL ORDER BY ca.content_id, ca.rowid",
           ids))
    names.emplace(row["content_id"].asInt(), textOf(row["name"]));
  return names;
}

std::optional<ContentView> LibraryView::content(std::int64_t id) const {
  auto db = connections_.take();
  const Rows rows = search::LibrarySearch::contentsByIds(*db, {id});
  if (rows.empty()) return std::nullopt;
  ContentView view;
  view.content = rows.front();
  view.attachments = API::getContentAttachments(*db, id);
  view.authors = API::getContentAuthors(*db, id);
  // The categories whose source_id is one of the two constants are left out, and DISTINCT lists a
  // name once even when several categories share it.
  for (const Row& row : db->query(
           "SELECT DISTINCT sc.name FROM content_categories cc"
           " JOIN subject_categories sc ON sc.id == cc.subject_category_id"
           " WHERE cc.content_id == ? AND sc.source_id NOT IN (?, ?) AND sc.name IS NOT NULL"
           " ORDER BY sc.name",
           {id, API::kMuslimCategory, API::kNonMuslimCategory}))
    view.categories.push_back(textOf(row["name"]));
  return view;
}

std::optional<std::string> LibraryView::picturePath(std::int64_t contentId) const {
  Rows rows;
  {
    auto db = connections_.take();
    rows = db->query("SELECT image FROM contents WHERE id == ?", {contentId});
  }
  if (rows.empty()) return std::nullopt;
  return storedFilePath(textOf(rows.front()["image"]));
}

std::optional<Row> LibraryView::attachment(std::int64_t contentId, std::int64_t number) const {
  auto db = connections_.take();
  const Rows rows = API::getContentAttachments(*db, contentId);
  // Numbers count from 1 in the order getContentAttachments gives, which is also the order of the
  // attachments in content().
  if (number < 1 || number > static_cast<std::int64_t>(rows.size())) return std::nullopt;
  return rows[static_cast<std::size_t>(number - 1)];
}

std::vector<search::LibraryGroup> LibraryView::search(const std::string& query,
                                                      int hitsPerGroup) const {
  std::vector<std::int64_t> languages;
  {
    auto db = connections_.take();
    languages = search::LibrarySearch::searchedLanguages(*db);
  }
  // The languages are searched side by side, each worker on a connection of
  // its own, and gathered in the library search's order: a page waits for
  // every language, where the desktop shows each as it comes.
  std::vector<search::LibraryGroup> found(languages.size());
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    try {
      auto db = connections_.take();
      for (std::size_t i = next++; i < languages.size(); i = next++)
        found[i] = search::LibrarySearch::searchLanguage(*db, query, languages[i], hitsPerGroup);
    } catch (...) {
      // An exception that left a thread's function would end the program, so the first is kept for
      // the caller. Moving next to the end keeps the other workers from drawing more languages.
      std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      next = languages.size();
    }
  };
  // The smallest of the core count (taken as 2 when lower or unknown), 4 and the number of
  // languages: 8 cores and 3 languages give 3 workers.
  const std::size_t workers =
      std::min<std::size_t>({std::max(2u, std::thread::hardware_concurrency()), 4, languages.size()});
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread is a worker too. With no languages no thread starts,
  // and work() finds nothing to draw.
  for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  // The workers refer to this call's local variables, so all must have ended before the results or
  // the failure are read.
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
  std::vector<search::LibraryGroup> groups;
  for (search::LibraryGroup& group : found)
    if (!group.hits.empty()) groups.push_back(std::move(group));
  return groups;
}

// None means that the abbreviation is unknown; unlike in search, a group without hits is not
// dropped here.
std::optional<search::LibraryGroup> LibraryView::searchLanguage(const std::string& query,
                                                                const std::string& abr,
                                                                int limit) const {
  auto db = connections_.take();
  const Rows language = db->query("SELECT * FROM languages WHERE abr == ? LIMIT 1", {abr});
  if (language.empty()) return std::nullopt;
  return search::LibrarySearch::searchLanguage(*db, query, language.front()["id"].asInt(), limit);
}

std::optional<std::string> LibraryView::storedFilePath(const std::string& storedPath) const {
  static constexpr std::string_view kPrefix = "/storage/";
  // A missing picture arrives as an empty text and is refused here as well. For
  // "/storage/a/b.jpg", files_ is asked for "a/b.jpg".
  if (storedPath.rfind(kPrefix, 0) != 0) return std::nullopt;
  return files_.filePath(storedPath.substr(kPrefix.size()));
}

}  // namespace vexalo::reader
