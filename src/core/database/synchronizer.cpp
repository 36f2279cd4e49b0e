#include "database/synchronizer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "api/client_api.h"
#include "constants/config.h"
#include "database/asset_database.h"
#include "database/db_api.h"
#include "database/db_helpers.h"
#include "models/content.h"
#include "utils/date_time.h"
#include "utils/file_names.h"
#include "utils/paths.h"

namespace vexalo {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kLastReferenceAttempt = 11;  // attempts 0 to 11
constexpr int kLastFirstPageRetry = 2;     // three tries of a run's first page
constexpr int kLastAttachmentRetry = 2;

// A value from the server, as it arrived (number or text).
Value fromJson(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return Value();
    case json::value_t::boolean:
      return Value(value.get<bool>());
    case json::value_t::number_integer:
      return Value(static_cast<long long>(value.get<std::int64_t>()));
    case json::value_t::number_unsigned:
      return Value(static_cast<long long>(value.get<std::uint64_t>()));
    case json::value_t::number_float:
      return Value(value.get<double>());
    case json::value_t::string:
      return Value(value.get<std::string>());
    default:
      return Value(value.dump());
  }
}

const json& field(const json& object, const char* key) {
  static const json kNull;
  if (!object.is_object()) throw std::runtime_error("expected an object");
  auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string requiredText(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_string()) throw std::runtime_error(std::string(key) + " is not a text");
  return value.get<std::string>();
}

Value requiredInteger(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_number_integer()) throw std::runtime_error(std::string(key) + " is not an integer");
  return fromJson(value);
}

Value optionalInteger(const json& object, const char* key) {
  const json& value = field(object, key);
  if (value.is_null()) return Value();
  if (!value.is_number_integer()) throw std::runtime_error(std::string(key) + " is not an integer");
  return fromJson(value);
}

// The text form of a value, NULL when absent.
Value textOrNull(const json& object, const char* key) {
  const json& value = field(object, key);
  if (value.is_null()) return Value();
  return Value(fromJson(value).toString());
}

Value firstId(Database& db, const std::string& sql, const std::vector<Value>& params,
              const char* what) {
  Rows rows = db.query(sql, params);
  if (rows.empty()) throw std::runtime_error(std::string("no ") + what);
  return rows.front()["id"];
}

std::string pageResultText(PageResult result) {
  switch (result) {
    case PageResult::synchronized:
      return "Synchronized";
    case PageResult::paused:
      return "paused";
    default:
      return "null";
  }
}

bool hasJsonData(const std::optional<json>& body) {
  return body && body->is_object() && body->contains("data") && (*body)["data"].is_array();
}

}  // namespace

Synchronizer::Synchronizer(SynchronizerOptions options)
    : EndpointsBase(Client::init(options.uiLanguageCode, options.http)),
      options_(std::move(options)),
      databasePath_(paths::databasePath(options_.workingDirectory)),
      storagePath_(paths::storagePath(options_.workingDirectory)),
      log_(paths::logPath(options_.workingDirectory)) {
  client.setStopFlag(&stop_);
  downloader_ = std::make_unique<FileDownloader>(options_.http);
  downloader_->setStopFlag(&stop_);
  imageWorker_ = std::thread([this] { imageRetryLoop(); });
}

Synchronizer::~Synchronizer() {
  requestStop();
  if (imageWorker_.joinable()) imageWorker_.join();
}

void Synchronizer::requestStop() {
  stop_ = true;
  std::lock_guard lock(imageMutex_);
  imageWake_.notify_all();
}

void Synchronizer::logString(const std::string& message) { log_.write(message); }

// ---------------------------------------------------------------- startup

bool Synchronizer::verifyFiles() {
  std::error_code ec;
  if (!fs::exists(databasePath_, ec)) {
    if (ec) return false;
    // Written beside the target and moved into place, so an interrupted first
    // start never leaves a half database behind.
    const std::string temporary = databasePath_ + ".vexalo-part";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      const auto bytes = assetDatabaseBytes();
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) return false;
    }
    fs::rename(temporary, databasePath_, ec);
    if (ec) return false;
  }
  if (!fs::is_directory(storagePath_, ec)) {
    fs::create_directory(storagePath_, ec);
    if (ec || !fs::is_directory(storagePath_, ec)) return false;
  }
  return true;
}

StartupState Synchronizer::startupSync() {
  bool verified = false;
  for (int attempt = 0; attempt < options_.verificationAttempts && !verified; ++attempt) {
    logString("Verifying database exists..");
    verified = verifyFiles();
    if (!verified) {
      logString("Error, retrying..");
      std::this_thread::sleep_for(options_.verificationPause);
    }
  }
  if (!verified) return StartupState::error;
  logString("Database verified..");

  try {
    db_ = Database::openExisting(databasePath_);
    Rows setting = API::getUpdateEvery(*db_);
    if (setting.empty()) {
      db_->execute("INSERT OR REPLACE INTO site_settings (key, value) VALUES ('update_every', ?)",
                   {"0"});
    } else if (!setting.front()["value"].toInt()) {
      throw std::runtime_error("update_every is not a whole number");
    }
    syncLanguages(0);
    syncContentTypes(0);
    syncPriorities(0);
    Rows operations = db_->query("SELECT * from sync_operations");
    return operations.empty() ? StartupState::noSyncOperations : StartupState::syncOperations;
  } catch (const std::exception& e) {
    logString(std::string("Startup failed: ") + e.what());
    return StartupState::error;
  }
}

namespace {

enum ReferenceKind { kLanguages, kContentTypes, kPriorities };

}  // namespace

void Synchronizer::syncLanguages(int attempt) { refreshReference(kLanguages, attempt); }
void Synchronizer::syncContentTypes(int attempt) { refreshReference(kContentTypes, attempt); }
void Synchronizer::syncPriorities(int attempt) { refreshReference(kPriorities, attempt); }

void Synchronizer::storeReferenceItems(const json& body, int kind) {
  const json& items = kind == kLanguages ? field(body, "data") : body;
  if (!items.is_array()) throw std::runtime_error("the answer holds no list");
  const std::string now = DBHelpers::getInstanceTime();
  for (const json& item : items) {
    if (kind == kPriorities) {
      const Value name = fromJson(field(item, "name"));
      if (!db_->query("SELECT id FROM priorities WHERE name == ? LIMIT 1", {name}).empty())
        continue;
      logString("Inserting priority: " + name.toString());
      db_->execute("INSERT INTO priorities (name, priority_order, created_at) VALUES (?, ?, ?)",
                   {name, fromJson(field(item, "order")), now});
    } else if (kind == kContentTypes) {
      const Value key = fromJson(field(item, "key"));
      if (!db_->query("SELECT id FROM content_types WHERE key == ? LIMIT 1", {key}).empty())
        continue;
      logString("Inserting content type: " + key.toString());
      db_->execute("INSERT INTO content_types (name, key, created_at) VALUES (?, ?, ?)",
                   {fromJson(field(item, "name")), key, now});
    } else {
      const Value locale = fromJson(field(item, "locale"));
      const Value abr = fromJson(field(item, "abr"));
      if (!db_->query("SELECT id FROM languages WHERE locale == ? AND abr == ? LIMIT 1",
                      {locale, abr})
               .empty())
        continue;
      logString("Inserting language: " + fromJson(field(item, "original_name")).toString());
      db_->execute(
          "INSERT INTO languages (name_ar, name_en, abr, locale, language_order, original_name,"
          " muslim_slang, non_muslim_slang, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {fromJson(field(item, "name_ar")), fromJson(field(item, "name_en")), abr, locale,
           fromJson(field(item, "language_order")), fromJson(field(item, "original_name")),
           fromJson(field(item, "muslim_slang")), fromJson(field(item, "non_muslim_slang")), now});
    }
  }
}

void Synchronizer::refreshReference(int kind, int attempt) {
  static const Reference kReferences[] = {
      {"Synching languages..", "/languages", "Languages Synchronized!"},
      {"Synching content types..", "/content-types", "Content types Synchronized!"},
      {"Synching priorities..", "/get-priorities", "Priorities Synchronized!"},
  };
  const Reference& reference = kReferences[kind];
  // Each failed attempt is followed by the next one at once, up to the last.
  for (;; ++attempt) {
    try {
      logString(reference.startLine);
      ApiResponse response = client.get(reference.path);
      if (!response.body) throw std::runtime_error("no answer: " + response.error);
      storeReferenceItems(*response.body, kind);
      logString(reference.endLine);
      return;
    } catch (const std::exception& e) {
      if (kind == kLanguages) logString(std::string("Languages: ") + e.what());
      if (attempt >= kLastReferenceAttempt || stopRequested()) return;
      logString("Error, retrying..");
    }
  }
}

// ---------------------------------------------------------------- runner

std::int64_t Synchronizer::readUpdateInterval() {
  Rows rows = API::getUpdateEvery(*db_);
  if (rows.empty()) throw std::runtime_error("no update interval");
  auto days = rows.front()["value"].toInt();
  if (!days) throw std::runtime_error("the update interval is not a whole number");
  return *days;
}

std::string Synchronizer::runQuery(const Row& operation) const {
  const Value& mark = operation["last_content_id"];
  return operation["operation_query"].toString() + "&last_content_id=" + mark.toString();
}

void Synchronizer::insertSuccessor(const Row& operation, std::int64_t days) {
  const std::string start = DBHelpers::getInstanceTime(static_cast<int>(days));
  const std::string now = DBHelpers::getInstanceTime();
  db_->execute(
      "INSERT INTO sync_operations (name, is_update, operation_start, is_completed, is_paused,"
      " operation_query, created_at, update_every, language_id, type)"
      " VALUES (?, 1, ?, 0, 0, ?, ?, ?, ?, ?)",
      {"sync_operation_" + start, start,
       operation["operation_query"].toString() + "&update_date=" + now, now, days,
       operation["language_id"], operation["type"]});
}

void Synchronizer::synchronize() {
  try {
    if (!db_) throw std::runtime_error("the database is not open");
    Rows due = API::getScheduledSyncOperations(*db_);
    for (const Row& operation : due) {
      if (stopRequested()) return;
      const Value& id = operation["id"];
      db_->execute("UPDATE sync_operations SET is_running = 1 WHERE id == ?", {id});
      const bool muslim = operation["type"] == Value("muslim");
      db_->execute(muslim ? "UPDATE languages SET muslim = 1 WHERE id == ?"
                          : "UPDATE languages SET non_muslim = 1 WHERE id == ?",
                   {operation["language_id"]});

      const bool paused = operation["is_paused"] != Value(0);
      const bool completed = operation["is_completed"] != Value(0);
      const bool isDownload = operation["is_update"] == Value(0);
      const bool isUpdate = operation["is_update"] == Value(1);
      bool startPassed = false;
      if (operation["operation_start"].isText()) {
        date_time::Clock::time_point start;
        if (!date_time::parseDateTime(operation["operation_start"].asText(), start))
          throw std::runtime_error("unreadable operation_start");
        startPassed = start < date_time::Clock::now();
      }
      if (!paused && startPassed && !completed && isDownload) {
        runDownloadOperation(operation);
      } else if (!paused && isUpdate && !completed) {
        runUpdateOperation(operation);
      }
    }
  } catch (const std::exception&) {
    logString("Synchronizer: Something went wrong");
  }
}

RunResult Synchronizer::runPages(const Row& operation) {
  const std::int64_t id = operation["id"].asInt();
  if (progress_.operationChanged) progress_.operationChanged(id, true);
  const RunResult result = synchronizeContents(runQuery(operation), id);
  if (progress_.operationChanged) progress_.operationChanged(id, false);
  return result;
}

void Synchronizer::runDownloadOperation(const Row& operation) {
  const Value& id = operation["id"];
  logString("SYNCHING WITH SYNC OPERATION " + id.toString());
  const RunResult result = runPages(operation);
  if (result == RunResult::stopped) return;
  if (result == RunResult::failed) {
    logString("Null RESPONSE");
    return;
  }
  Rows current = db_->query("SELECT * FROM sync_operations WHERE id == ?", {id});
  if (current.empty()) throw std::runtime_error("the operation is gone");
  if (current.front()["is_paused"] == Value(0)) {
    db_->execute(
        "UPDATE sync_operations SET is_completed = 1, operation_end = ?, is_running = 0"
        " WHERE id == ?",
        {DBHelpers::getInstanceTime(), id});
  }
  const std::int64_t days = readUpdateInterval();
  if (days != 0) insertSuccessor(operation, days);
}

void Synchronizer::runUpdateOperation(const Row& operation) {
  const Value& id = operation["id"];
  logString("UPDATING WITH SYNC OPERATION " + id.toString());
  if (runPages(operation) != RunResult::success) return;
  const std::int64_t days = readUpdateInterval();
  if (days != 0) insertSuccessor(operation, days);
  db_->execute("DELETE FROM sync_operations WHERE id == ?", {id});
  logString("SYNC OPERATION " + id.toString() + " FLUSHED");
}

// ---------------------------------------------------------------- pages

RunResult Synchronizer::synchronizeContents(const std::string& query, std::int64_t operationId,
                                            int retries) {
  contentsStoredThisRun_ = 0;
  // The first page is tried up to three times, one try right after the other.
  for (;; ++retries) {
    if (stopRequested()) return RunResult::stopped;
    ApiResponse response = client.get("/internal-content?" + query);
    if (hasJsonData(response.body)) {
      const PageResult result = handleContentsList(*response.body, operationId, query);
      if (result == PageResult::stopped) return RunResult::stopped;
      logString("Page: " + pageResultText(result));
      if (result == PageResult::failed) return RunResult::failed;
      if (result == PageResult::paused) return RunResult::paused;
      return RunResult::success;
    }
    if (retries >= kLastFirstPageRetry) return RunResult::failed;
  }
}

PageResult Synchronizer::handleContentsList(const json& firstPage, std::int64_t operationId,
                                            const std::string& query) {
  // Pages follow one another in a loop: their number has no bound.
  json page = firstPage;
  try {
    for (;;) {
      const json& contents = field(page, "data");
      if (!contents.is_array()) throw std::runtime_error("data is not a list");
      for (const json& content : contents) {
        if (synchronizeContent(content, operationId)) return PageResult::paused;
        if (stopRequested()) return PageResult::stopped;
      }
      const json& links = field(page, "links");
      if (!links.is_object()) throw std::runtime_error("links is not an object");
      if (field(links, "next").is_null()) return PageResult::synchronized;

      const json& currentPage = field(field(page, "meta"), "current_page");
      if (!currentPage.is_number_integer()) throw std::runtime_error("no current page");
      const std::string next = std::to_string(currentPage.get<std::int64_t>() + 1);
      logString("Handling content in next page of link /internal-content?lang=" +
                options_.uiLanguageCode + "&page=" + next);
      ApiResponse response = client.get("/internal-content?" + query + "&page=" + next);
      logString("RESPONSE");
      if (!response.body) {
        if (stopRequested()) return PageResult::stopped;
        throw std::runtime_error("no answer: " + response.error);
      }
      page = std::move(*response.body);
    }
  } catch (const std::exception&) {
    return PageResult::failed;
  }
}

bool Synchronizer::isPaused(std::int64_t operationId) {
  Rows rows = db_->query("SELECT is_paused FROM sync_operations WHERE id == ?", {operationId});
  if (rows.empty()) throw std::runtime_error("the operation is gone");
  return rows.front()["is_paused"] == Value(1);
}

bool Synchronizer::synchronizeContent(const json& content, std::int64_t operationId) {
  try {
    const Value sourceId = optionalInteger(content, "source_id");
    Rows existing = db_->query(
        "SELECT id, name FROM contents WHERE source_content_id == ? LIMIT 1", {sourceId});
    const bool isNew = existing.empty();
    const Value id = isNew ? Value(static_cast<long long>(
                                 DBHelpers::getMaxId(*db_, DBHelpers::Table::contents)))
                           : existing.front()["id"];

    Content record;
    record.id = id;
    record.name = requiredText(content, "name");
    record.name_ar = requiredText(content, "name_ar");
    if (auto image = handleContentImage(content, id.asInt())) record.image = *image;
    record.originalItem = 1;
    record.isFeatured = requiredInteger(content, "is_featured");
    record.sourceContentID = sourceId;
    record.translatedID = optionalInteger(content, "parent_source_id");
    record.impressionCount = optionalInteger(content, "impression_count");
    record.ratingCount = 0;
    const Value abr = fromJson(field(content, "language_abr"));
    record.languageID = firstId(
        *db_, "SELECT id FROM languages WHERE abr == ? AND locale == 'ar' LIMIT 1", {abr},
        "language");
    record.contentTypeID =
        firstId(*db_, "SELECT id FROM content_types WHERE key == ? LIMIT 1",
                {fromJson(field(content, "content_type"))}, "content type");
    record.priorityID = firstId(*db_, "SELECT id FROM priorities WHERE name == ? LIMIT 1",
                                {fromJson(field(content, "priority"))}, "priority");
    record.contentSourceID = optionalInteger(content, "id");
    record.description = textOrNull(content, "description");
    record.description_ar = textOrNull(content, "description_ar");
    record.fullDescription = record.description;
    record.contentOrder = textOrNull(content, "content_order");
    record.nonMuslimOrder = textOrNull(content, "non_muslim_order");
    record.locale = abr;

    const Row row = record.toMap();
    std::vector<Value> values;
    std::string columns, marks, assignments;
    for (const auto& [column, value] : row.columns()) {
      if (!columns.empty()) {
        columns += ", ";
        marks += ", ";
        assignments += ", ";
      }
      columns += column;
      marks += "?";
      assignments += column + " = ?";
      values.push_back(value);
    }
    {
      // The row and the progress mark that points at it are written together.
      WriteTransaction transaction(*db_);
      if (isNew) {
        logString("Inserting content " + record.name.asText());
        db_->execute("INSERT OR REPLACE INTO contents (" + columns + ") VALUES (" + marks + ")",
                     values);
      } else {
        logString("Updating content " + existing.front()["name"].toString());
        values.push_back(id);
        db_->execute("UPDATE contents SET " + assignments + " WHERE id == ?", values);
      }
      // The progress mark moves as soon as the row is written, before the
      // relations, so a run that begins again asks only for what follows.
      db_->execute("UPDATE sync_operations SET last_content_id = ? WHERE id == ?",
                   {id, operationId});
      transaction.commit();
    }
    ++contentsStoredThisRun_;
    if (progress_.contentStored) progress_.contentStored(operationId, contentsStoredThisRun_);

    logString(isNew ? "Synching Categories" : "Synching categories");
    synchronizeCategory(content, id.asInt());
    logString("Synching Attachments");
    synchronizeAttachments(content, id.asInt(), 0);
    logString("Synching Authors");
    synchronizeAuthors(content, id.asInt());

    if (isPaused(operationId)) {
      logString("Operation paused");
      return true;
    }
  } catch (const std::exception&) {
    logString("Failed to update or insert this content");
  }
  return false;
}

// ---------------------------------------------------------------- relations

void Synchronizer::synchronizeCategory(const json& content, std::int64_t contentId) {
  // One transaction for all of the content's categories; the links stored
  // before a failure are kept (committed), the rest wait for the next update.
  std::optional<WriteTransaction> transaction;
  try {
    const json& categories = field(content, "categories");
    if (!categories.is_array()) return;
    transaction.emplace(*db_);
    for (const json& category : categories) {
      const Value sourceId = fromJson(field(category, "source_id"));
      Rows found =
          db_->query("SELECT id FROM subject_categories WHERE source_id == ? LIMIT 1", {sourceId});
      if (!found.empty()) {
        const Value categoryId = found.front()["id"];
        if (db_->query("SELECT id FROM content_categories WHERE content_id == ? AND"
                       " subject_category_id == ? LIMIT 1",
                       {contentId, categoryId})
                .empty()) {
          logString("Inserting linkage");
          db_->execute(
              "INSERT INTO content_categories (subject_category_id, content_id, type)"
              " VALUES (?, ?, 'Subject')",
              {categoryId, contentId});
        }
        continue;
      }
      const Value arabic = firstId(
          *db_, "SELECT id FROM languages WHERE abr == 'ar' AND locale == 'ar' LIMIT 1", {},
          "Arabic language");
      const std::int64_t linkId = DBHelpers::getMaxId(*db_, DBHelpers::Table::contentCategories);
      logString("Inserting Category");
      db_->execute(
          "INSERT INTO subject_categories (name, source_id, language_id, locale, created_at)"
          " VALUES (?, ?, ?, 'ar', ?)",
          {fromJson(field(category, "name")), sourceId, arabic, DBHelpers::getInstanceTime()});
      logString("Inserting linkage");
      db_->execute(
          "INSERT INTO content_categories (id, subject_category_id, content_id, type) VALUES (?,"
          " (SELECT id FROM subject_categories WHERE source_id == ? AND locale == 'ar' LIMIT 1),"
          " ?, 'Subject')",
          {linkId, sourceId, contentId});
    }
  } catch (const std::exception&) {
  }
  if (transaction) {
    try {
      transaction->commit();
    } catch (const std::exception&) {
    }
  }
}

void Synchronizer::synchronizeAuthors(const json& content, std::int64_t contentId) {
  try {
    const json& author = field(content, "authors");
    if (!author.is_object()) throw std::runtime_error("no author");
    const Value sourceId = fromJson(field(author, "source_id"));
    Rows found = db_->query("SELECT id FROM authors WHERE source_id == ? LIMIT 1", {sourceId});
    if (!found.empty()) {
      const Value authorId = found.front()["id"];
      if (db_->query("SELECT author_id FROM content_authors WHERE author_id == ? AND"
                     " content_id == ? LIMIT 1",
                     {authorId, contentId})
              .empty()) {
        db_->execute("INSERT OR REPLACE INTO content_authors (author_id, content_id) VALUES (?, ?)",
                     {authorId, contentId});
      }
      return;
    }
    WriteTransaction transaction(*db_);
    const std::int64_t authorId = DBHelpers::getMaxId(*db_, DBHelpers::Table::authors);
    logString("Inserting Author");
    db_->execute(
        "INSERT OR REPLACE INTO authors (id, name, locale, source_id, created_at)"
        " VALUES (?, ?, ?, ?, ?)",
        {authorId, fromJson(field(author, "name")), fromJson(field(author, "locale")), sourceId,
         DBHelpers::getInstanceTime()});
    db_->execute("INSERT OR REPLACE INTO content_authors (author_id, content_id) VALUES (?, ?)",
                 {authorId, contentId});
    transaction.commit();
  } catch (const std::exception&) {
    logString("Author handling failed");
  }
}

void Synchronizer::synchronizeAttachments(const json& content, std::int64_t contentId,
                                          int retryCount) {
  const json& attachments = field(content, "attachments");
  if (!attachments.is_array()) throw std::runtime_error("attachments is not a list");
  const std::string folder = storagePath_ + "/contents/" + std::to_string(contentId);

  for (const json& attachment : attachments) {
    if (stopRequested()) return;
    try {
      const json& urlField = field(attachment, "url");
      if (!urlField.is_string()) throw std::runtime_error("url is not a text");
      const std::string url = urlField.get<std::string>();
      const auto insertRow = [&](const Value& file) {
        db_->execute(
            "INSERT OR REPLACE INTO content_attachments (content_order, size, extension, url,"
            " description, content_id, file, updated, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)",
            {fromJson(field(attachment, "order")), fromJson(field(attachment, "size")),
             fromJson(field(attachment, "extension")), url,
             fromJson(field(attachment, "description")), contentId, file,
             DBHelpers::getInstanceTime()});
      };
      if (url.find('?') != std::string::npos) {
        insertRow(Value());  // a link: nothing to download
        continue;
      }
      const auto name = safeFileName(url);
      if (!name) throw std::runtime_error("unsafe file name in " + url);
      const std::string target = folder + "/" + *name;
      std::error_code ec;
      if (fs::exists(target, ec)) {
        logString("FILE ALREADY EXISTS Continuing...");
        continue;
      }
      FileDownloader::Progress progress;
      if (progress_.fileProgress) {
        progress = [this, &name](std::int64_t received, std::int64_t total) {
          progress_.fileProgress(*name, received, total);
        };
      }
      auto result = downloader_->download(url, target, progress);
      if (!result.ok) throw std::runtime_error(result.error);
      insertRow("/storage/contents/" + std::to_string(contentId) + "/" + *name);
      logString("Downloaded file path = " + target);
    } catch (const std::exception& e) {
      if (stopRequested()) return;
      if (retryCount > kLastAttachmentRetry) {
        logString("Attachment downloading failed!");
        continue;
      }
      logString(std::string("Downloading error = ") + e.what() + ", retrying...");
      ++retryCount;
      // The new run starts again from the first attachment; the depth is
      // bounded by the retry count.
      synchronizeAttachments(content, contentId, retryCount);
    }
  }
}

std::optional<std::string> Synchronizer::handleContentImage(const json& content,
                                                            std::int64_t contentId) {
  try {
    const json& image = field(content, "image");
    if (!image.is_string()) return std::nullopt;
    const std::string reference = image.get<std::string>();
    const auto name = safeFileName(reference);
    if (!name) return std::nullopt;
    const std::string stored = "/storage/images/" + std::to_string(contentId) + "/" + *name;
    const std::string target = storagePath_ + "/images/" + std::to_string(contentId) + "/" + *name;
    std::error_code ec;
    if (fs::exists(target, ec)) return stored;
    if (reference.find(Config::mediaHostMarker()) != std::string::npos) return std::nullopt;
    const std::string url = Config::storageBase() + reference;
    if (downloader_->download(url, target).ok) return stored;
    downloadImageInBackground(url, target);
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

void Synchronizer::downloadImageInBackground(std::string url, std::string target) {
  std::lock_guard lock(imageMutex_);
  imageJobs_.emplace_back(std::move(url), std::move(target));
  imageWake_.notify_all();
}

void Synchronizer::imageRetryLoop() {
  // Its own temporary names, so that it never writes into a download that the
  // engine runs on the same file.
  FileDownloader downloader(options_.http, FileDownloader::kSecondTemporarySuffix);
  downloader.setStopFlag(&stop_);
  std::unique_lock lock(imageMutex_);
  while (!stop_) {
    imageWake_.wait(lock, [this] { return stop_ || !imageJobs_.empty(); });
    if (stop_) break;
    auto [url, target] = imageJobs_.front();
    imageJobs_.pop_front();
    for (int attempt = 0; attempt < options_.imageRetryAttempts && !stop_; ++attempt) {
      // Pause first: the attempt that just failed was the engine's own.
      if (imageWake_.wait_for(lock, options_.imageRetryPause, [this] { return stop_.load(); }))
        break;
      lock.unlock();
      std::error_code ec;
      const bool done = fs::exists(target, ec) || downloader.download(url, target).ok;
      lock.lock();
      if (done) break;
    }
  }
}

}  // namespace vexalo
