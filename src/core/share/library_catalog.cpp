// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/library_catalog.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "database/database.h"
#include "database/db_api.h"
#include "utils/file_names.h"
#include "utils/paths.h"

namespace vexalo {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Answers a peer's requests from the database and the storage folder. The query methods each take
// a pooled Connection for the length of the call, and rows pass through rowsAsJson() and toJson()
// to become JSON under the names of the wire. contents() first asks held() for the ids of a
// language and audience, a list that threads share behind idsMutex_ and that expires after a few
// seconds, then reads the contents of one page by id. filePath() uses no database: it checks a
// relative path of the form storedRelative() produces and turns it into a full one.
json toJson(const Value& value) {
  if (value.isInt()) return value.asInt();
  if (value.isReal()) return value.asReal();
  if (value.isText()) return value.asText();
  // NULL and whatever else is not an integer, a real or a text become JSON null, so the field
  // stays present in its object.
  return nullptr;
}

// The stored path "/storage/<folder>/<id>/<name>" of one of the library's
// own files, below the storage folder: "<folder>/<id>/<name>"; none for
// anything else.
std::optional<std::string> storedRelative(const Value& stored, const char* folder) {
  if (!stored.isText()) return std::nullopt;
  const std::string prefix = std::string("/storage/") + folder + "/";
  const std::string& path = stored.asText();
  // Searching from position 0 only makes this a test of how the path starts, not of what it
  // contains.
  if (path.rfind(prefix, 0) != 0) return std::nullopt;
  // Only "/storage/" is cut, the folder stays: "/storage/images/12/cover.jpg" with folder "images"
  // gives "images/12/cover.jpg".
  return path.substr(std::string("/storage/").size());
}

// The rows of `sql` as a list of objects: each field under its name on the
// wire, from its column.
json rowsAsJson(Database& db, const char* sql,
                std::initializer_list<std::pair<const char*, const char*>> fields,
                const std::vector<Value>& params = {}) {
  // Made an array before the loop, so a query without rows dumps as "[]" and not as "null".
  json list = json::array();
  for (const Row& row : db.query(sql, params)) {
    json object = json::object();
    for (const auto& [name, column] : fields) object[name] = toJson(row[column]);
    list.push_back(std::move(object));
  }
  return list;
}

}  // namespace

// A connection of the catalog's for one call, given back at its end.
class LibraryCatalog::Connection {
 public:
  explicit Connection(const LibraryCatalog& catalog) : lease_(catalog.connections_.take()) {}
  Database& operator*() { return *lease_; }
  Database* operator->() { return lease_.operator->(); }

 private:
  // Destroying this member gives the connection back, on early returns and exceptions too. A
  // Database& taken from the Connection must not be used after it.
  ConnectionPool::Lease lease_;
};

LibraryCatalog::LibraryCatalog(std::string databasePath, std::string storagePath)
    : connections_(std::move(databasePath)), storagePath_(std::move(storagePath)) {}

LibraryCatalog::~LibraryCatalog() = default;

std::string LibraryCatalog::prioritiesJson() const {
  Connection db(*this);
  return rowsAsJson(*db, "SELECT * FROM priorities ORDER BY id", {{"name", "name"}, {"order", "priority_order"}})
      .dump();
}

std::string LibraryCatalog::contentTypesJson() const {
  Connection db(*this);
  return rowsAsJson(*db, "SELECT * FROM content_types ORDER BY id", {{"name", "name"}, {"key", "key"}}).dump();
}

std::string LibraryCatalog::languagesJson() const {
  Connection db(*this);
  json languages = rowsAsJson(*db, "SELECT * FROM languages ORDER BY id",
                              {{"name_ar", "name_ar"}, {"name_en", "name_en"}, {"abr", "abr"},
                               {"locale", "locale"}, {"language_order", "language_order"},
                               {"original_name", "original_name"}, {"muslim_slang", "muslim_slang"},
                               {"non_muslim_slang", "non_muslim_slang"}});
  // This list goes out wrapped, as {"data": [...]}, while the priorities and content types are
  // bare arrays.
  return json{{"data", std::move(languages)}}.dump();
}

// The query does not look at the operation's type, so a download for one audience is enough.
// DISTINCT keeps a language completed for both from appearing twice.
std::vector<std::string> LibraryCatalog::heldLanguages() const {
  Connection db(*this);
  std::vector<std::string> languages;
  for (const Row& row : db->query(
           "SELECT DISTINCT l.abr FROM languages l JOIN sync_operations o ON o.language_id == l.id"
           " WHERE o.is_update == 0 AND o.is_completed == 1 AND l.abr IS NOT NULL ORDER BY l.abr"))
    languages.push_back(row["abr"].toString());
  return languages;
}

// Returns a copy, so the caller can walk the ids without the lock. The mutex is not held during
// the queries: two threads that miss together both read the database, and the later one's entry
// stays.
std::optional<LibraryCatalog::Held> LibraryCatalog::held(Database& db, const std::string& abr,
                                                         bool muslim) const {
  const auto key = std::make_pair(abr, muslim);
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(idsMutex_);
    const auto found = idLists_.find(key);
    // A hit does not renew readAt, so a peer that keeps asking for pages still gets a fresh list
    // once five seconds have passed. A kept "none" counts as a hit too: a download that has just
    // completed may show only after that time.
    if (found != idLists_.end() && now - found->second.readAt < std::chrono::seconds(5))
      return found->second.held;
  }
  std::optional<Held> held;
  // Only what a completed download holds: a language still arriving would
  // be taken for whole.
  const Rows language = db.query(
      "SELECT l.id, o.operation_end FROM languages l JOIN sync_operations o"
      " ON o.language_id == l.id"
      " WHERE l.abr == ? AND o.type == ? AND o.is_update == 0 AND o.is_completed == 1 LIMIT 1",
      {abr, API::operationType(muslim)});
  // A completed download without contents gives an empty list here, not none; contents() then
  // answers with a page whose total is 0.
  if (!language.empty()) {
    held.emplace();
    const Value& languageId = language.front()["id"];
    // The audience's contents of the language: those linked to its root
    // category.
    for (const Row& row : db.query(
             "SELECT c.id FROM contents c WHERE c.language_id == ? AND EXISTS (SELECT 1 FROM"
             " content_categories cc JOIN subject_categories sc ON sc.id == cc.subject_category_id"
             " WHERE cc.content_id == c.id AND sc.source_id == ?) ORDER BY c.id",
             {languageId, API::audienceCategory(muslim)}))
      held->ids.push_back(row["id"].asInt());
    // The update waiting for this language asks for what changed since the
    // copy was last brought up to date; without one, the download's end.
    const Rows update = db.query(
        "SELECT operation_query FROM sync_operations WHERE language_id == ? AND type == ?"
        " AND is_update == 1 AND is_completed == 0 ORDER BY id LIMIT 1",
        {languageId, API::operationType(muslim)});
    const std::string query = update.empty() ? "" : update.front()["operation_query"].toString();
    const std::size_t since = query.find("update_date=");
    if (since != std::string::npos) {
      const std::size_t from = since + std::string("update_date=").size();
      // In "a=1&update_date=X&b=2" the name is found at 4, the value starts at 16 and the next "&"
      // is at 17, so one character is taken. Without a later "&", find() returns npos and substr()
      // stops at the end of the text. The value is kept as written, not decoded.
      held->asOf = query.substr(from, query.find('&', from) - from);
    } else if (language.front()["operation_end"].isText()) {
      // Also reached when an update is waiting but its query has no update_date. If the end is not
      // a text either, asOf stays empty, which means unknown.
      held->asOf = language.front()["operation_end"].asText();
    }
  }
  // The first lock ended with its block; a std::mutex must not be locked twice by one thread.
  std::lock_guard lock(idsMutex_);
  // The answer is stored even when it is none. Its age counts from before the queries, so the list
  // is never taken for newer than it is.
  idLists_[key] = {held, now};
  return held;
}

std::optional<LibraryCatalog::Page> LibraryCatalog::contents(const std::string& abr, bool muslim,
                                                             std::size_t offset,
                                                             std::size_t count) const {
  Connection db(*this);
  const auto held = this->held(*db, abr, muslim);
  if (!held) return std::nullopt;
  const std::vector<std::int64_t>& ids = held->ids;
  Page page;
  // Counted from the kept list, so contents deleted since it was read are still included.
  page.total = ids.size();
  page.heldAsOf = held->asOf;
  // With 50 ids, offset 40 and count 20, this reads indexes 40 to 49. An offset past the end gives
  // no items but still the total.
  for (std::size_t i = offset; i < ids.size() && i < offset + count; ++i) {
    const Value id = ids[i];
    // The type and priority come from subqueries and not joins, so a content lacking either still
    // has its row, with null in that field.
    const Rows found = db->query(
        "SELECT c.*, (SELECT key FROM content_types WHERE id == c.content_type_id) AS type_key,"
        " (SELECT name FROM priorities WHERE id == c.priority_id) AS priority_name"
        " FROM contents c WHERE c.id == ?",
        {id});
    // Gone since the list was read: the page is a little shorter.
    if (found.empty()) continue;
    const Row& row = found.front();
    // The wire's "id" is content_source_id, not the key of the row in this database; that key only
    // serves the lookups below.
    json content = {
        {"id", toJson(row["content_source_id"])},
        {"source_id", toJson(row["source_content_id"])},
        {"parent_source_id", toJson(row["translated_id"])},
        {"name", toJson(row["name"])},
        {"name_ar", toJson(row["name_ar"])},
        {"description", toJson(row["description"])},
        {"description_ar", toJson(row["description_ar"])},
        {"is_featured", toJson(row["is_featured"])},
        {"impression_count", toJson(row["impression_count"])},
        {"language_abr", toJson(row["locale"])},
        {"content_type", toJson(row["type_key"])},
        {"priority", toJson(row["priority_name"])},
        {"content_order", toJson(row["content_order"])},
        {"non_muslim_order", toJson(row["non_muslim_order"])},
    };
    // A picture the library holds is offered from its storage; one it never
    // got is not offered at all (its first address is not kept).
    const auto image = storedRelative(row["image"], "images");
    // Sent as the bare relative path, "images/12/cover.jpg", without the placeholder that
    // attachments carry.
    content["image"] = image ? json(*image) : json(nullptr);
    content["categories"] = rowsAsJson(
        *db,
        "SELECT sc.source_id, sc.name FROM content_categories cc"
        " JOIN subject_categories sc ON sc.id == cc.subject_category_id"
        " WHERE cc.content_id == ? ORDER BY cc.id",
        {{"source_id", "source_id"}, {"name", "name"}}, {id});

    json attachments = json::array();
    // The rowid settles equal content_order values, so attachments come in the same order at each
    // request.
    for (const Row& attachment : db->query(
             "SELECT content_order, size, extension, url, file, description FROM content_attachments"
             " WHERE content_id == ? ORDER BY content_order, rowid",
             {id})) {
      const auto file = storedRelative(attachment["file"], "contents");
      // A stored file becomes "{server}/storage/contents/12/a.pdf"; an attachment without one
      // keeps its url column.
      attachments.push_back({{"url", file ? json(std::string(kServerPlaceholder) + "/storage/" + *file)
                                          : toJson(attachment["url"])},
                             {"order", toJson(attachment["content_order"])},
                             {"size", toJson(attachment["size"])},
                             {"extension", toJson(attachment["extension"])},
                             {"description", toJson(attachment["description"])}});
    }
    content["attachments"] = std::move(attachments);

    // The content's author: one object, not a list.
    const json author = rowsAsJson(
        *db,
        "SELECT a.source_id, a.name, a.locale FROM content_authors ca JOIN authors a ON a.id == ca.author_id"
        " WHERE ca.content_id == ? LIMIT 1",
        {{"source_id", "source_id"}, {"name", "name"}, {"locale", "locale"}}, {id});
    content["authors"] = author.empty() ? json(nullptr) : author.front();
    page.items.push_back(content.dump());
  }
  return page;
}

// The text is checked in full before the disk is touched. "contents/12/a.pdf" has its slashes at 8
// and 11, which gives the folder "contents", the id "12" and the name "a.pdf".
std::optional<std::string> LibraryCatalog::filePath(const std::string& relativePath) const {
  // "<contents|images>/<id>/<name>": nothing else is shared.
  const std::size_t first = relativePath.find('/');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = relativePath.find('/', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const std::string folder = relativePath.substr(0, first);
  const std::string id = relativePath.substr(first + 1, second - first - 1);
  const std::string name = relativePath.substr(second + 1);
  if (folder != "contents" && folder != "images") return std::nullopt;
  // Digits alone rule out "." and ".." as a step; 18 of them still fit a 64-bit integer.
  if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // The name is all that follows the second slash, so a deeper path such as "contents/12/a/b.pdf"
  // is refused here. A name that safeFileName() would change is refused, not corrected.
  if (name.find('/') != std::string::npos || safeFileName(name) != name) return std::nullopt;
  // No step of the way may be a link: a link placed in the storage folder
  // must not lead a peer anywhere else.
  std::error_code ec;
  fs::path path = paths::fromUtf8(storagePath_);
  for (const std::string& step : {folder, id, name}) {
    path /= paths::fromUtf8(step);
    // symlink_status() describes the link itself where status() would describe its target. The
    // storage folder's own path is not tested, only the three steps below it.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || fs::is_symlink(status)) return std::nullopt;
  }
  // Turns away directories and whatever else is not a regular file.
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
  return paths::toUtf8(path);
}

}  // namespace vexalo
