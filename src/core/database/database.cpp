// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/database.h"

#include <filesystem>

#include "utils/paths.h"

namespace vexalo {

// Wraps one SQLite connection and its prepared statements. A Statement takes its sqlite3_stmt out
// of the connection's idle cache, or has a new one prepared, and its destructor gives it back, so
// a Statement must end before its Database is moved from or destroyed. query() and execute() are
// built on that cycle, while scripts and the rollback go straight to sqlite3_exec.
// WriteTransaction brackets such calls on the same connection.
Statement::Statement(Database& db, const std::string& sql)
    : db_(db), sql_(sql), stmt_(db.acquire(sql)) {}

Statement::~Statement() { db_.release(sql_, stmt_); }

void Statement::bind(int index, const Value& value) {
  int rc;
  if (value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (value.isInt()) {
    rc = sqlite3_bind_int64(stmt_, index, value.asInt());
  } else if (value.isReal()) {
    rc = sqlite3_bind_double(stmt_, index, value.asReal());
  } else {
    const std::string& text = value.asText();
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's value may be gone before
    // the statement is stepped.
    rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) db_.fail("bind");
}

void Statement::bindAll(const std::vector<Value>& values) {
  // SQLite numbers parameters from 1: values[0] goes to the first "?".
  for (std::size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i) + 1, values[i]);
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // A lock still held when the busy timeout runs out ends here too; fail() throws, so no return
  // follows.
  db_.fail("step");
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset alone keeps the bound values; once cleared, a parameter that is not bound again
  // reads as NULL.
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return name ? name : "";
}

Value Statement::column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      // An empty blob gives a null pointer, from which no std::string may be built, hence the ""
      // below.
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
      int size = sqlite3_column_bytes(stmt_, index);
      return Value(std::string(bytes ? bytes : "", static_cast<std::size_t>(size)));
    }
    default:
      return Value();
  }
}

Row Statement::row() const {
  Row row;
  int count = columnCount();
  for (int i = 0; i < count; ++i) row.set(columnName(i), column(i));
  return row;
}

Database::Database(sqlite3* db) : db_(db) {
  sqlite3_busy_timeout(db_, static_cast<int>(kBusyTimeout.count()));
  sqlite3_extended_result_codes(db_, 1);
  executeScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

static sqlite3* openHandle(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use the same one
  // at once.
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle that must be closed; its message is copied first,
    // since closing frees it.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw DatabaseError("cannot open database " + path + ": " + message);
  }
  return db;
}

Database Database::openExisting(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(paths::fromUtf8(path), ec))
    throw DatabaseError("no database at " + path);
  Database db(openHandle(path, SQLITE_OPEN_READWRITE));
  // A file that is not a database only shows itself on first read.
  db.query("SELECT count(*) FROM sqlite_master");
  return db;
}

Database Database::openOrCreate(const std::string& path) {
  return Database(openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
}

Database::Database(Database&& other) noexcept
    : db_(other.db_), idle_(std::move(other.idle_)) {
  // With a null handle and an empty cache the moved-from object's destructor does nothing:
  // sqlite3_close accepts null.
  other.db_ = nullptr;
  other.idle_.clear();
}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    // Statements are finalized before the close, as sqlite3_close refuses a connection that still
    // has some.
    clearCache();
    sqlite3_close(db_);
    db_ = other.db_;
    idle_ = std::move(other.idle_);
    other.db_ = nullptr;
    other.idle_.clear();
  }
  return *this;
}

Database::~Database() {
  clearCache();
  sqlite3_close(db_);
}

sqlite3_stmt* Database::acquire(const std::string& sql) {
  // Taken out of the cache while in use, so that a statement run inside
  // another of the same text gets a fresh one.
  auto found = idle_.find(sql);
  if (found != idle_.end()) {
    sqlite3_stmt* stmt = found->second;
    idle_.erase(found);
    return stmt;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    fail("prepare");
  }
  return stmt;
}

void Database::release(const std::string& sql, sqlite3_stmt* stmt) {
  if (!stmt) return;
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // When two statements of the same text were in use, the first to come back is kept and the
  // second finalized; so is a newcomer once kCachedStatements are idle.
  if (idle_.size() < kCachedStatements && idle_.emplace(sql, stmt).second) return;
  sqlite3_finalize(stmt);
}

void Database::clearCache() {
  for (auto& [sql, stmt] : idle_) sqlite3_finalize(stmt);
  idle_.clear();
}

Rows Database::query(const std::string& sql, const std::vector<Value>& params) {
  Statement statement(*this, sql);
  statement.bindAll(params);
  Rows rows;
  while (statement.step()) rows.push_back(statement.row());
  return rows;
}

int Database::execute(const std::string& sql, const std::vector<Value>& params) {
  Statement statement(*this, sql);
  statement.bindAll(params);
  while (statement.step()) {
  }
  // SQLite counts the latest INSERT, UPDATE or DELETE, so after another kind of statement, such as
  // BEGIN, this is an older figure.
  return sqlite3_changes(db_);
}

void Database::executeScript(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DatabaseError("script: " + message);
  }
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Database::fail(const std::string& what) const {
  throw DatabaseError(what + ": " + (db_ ? sqlite3_errmsg(db_) : "no connection"));
}

WriteTransaction::WriteTransaction(Database& db) : db_(db) {
  // If this throws, the constructor has not finished and no destructor runs, so nothing is rolled
  // back that was not begun.
  db_.execute("BEGIN IMMEDIATE");
  open_ = true;
}

WriteTransaction::~WriteTransaction() {
  // Called directly rather than through execute(), which could throw out of a destructor.
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::commit() {
  db_.execute("COMMIT");
  // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
  open_ = false;
}

}  // namespace vexalo
