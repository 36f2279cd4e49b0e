// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/value.h"

namespace vexalo {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Database;

// A prepared statement for one use: bind by index (from 1), step, read
// columns. It comes from its connection's cache of prepared statements and
// goes back there, reset, when it ends.
class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, const Value& value);
  void bindAll(const std::vector<Value>& values);
  // Advances to the next row; false once the statement is done.
  bool step();
  void reset();

  int columnCount() const;
  std::string columnName(int index) const;
  Value column(int index) const;
  Row row() const;

 private:
  Database& db_;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One SQLite connection, in WAL mode with a busy timeout so that a reader on
// one thread never fails because the engine's thread is writing.
class Database {
 public:
  static constexpr std::chrono::milliseconds kBusyTimeout{10000};

  // Opens an existing database file; throws DatabaseError when it is missing
  // or cannot be opened.
  static Database openExisting(const std::string& path);
  // Opens or creates a database file (tests, tools).
  static Database openOrCreate(const std::string& path);

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Runs one statement with bound parameters and returns every row.
  Rows query(const std::string& sql, const std::vector<Value>& params = {});
  // Runs one statement with bound parameters; returns the rows changed.
  int execute(const std::string& sql, const std::vector<Value>& params = {});
  // Runs several statements without parameters (schema scripts).
  void executeScript(const std::string& sql);

  std::int64_t lastInsertRowId() const;
  sqlite3* handle() const { return db_; }
  [[noreturn]] void fail(const std::string& what) const;

 private:
  friend class Statement;
  // The engine runs the same few dozen statements for every content;
  // preparing each once instead of every time is most of its database cost.
  static constexpr std::size_t kCachedStatements = 128;
  sqlite3_stmt* acquire(const std::string& sql);
  void release(const std::string& sql, sqlite3_stmt* stmt);
  void clearCache();

  explicit Database(sqlite3* db);
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> idle_;
};

// BEGIN IMMEDIATE ... COMMIT: takes the write lock at once, so a read of the
// largest id and the insert that uses it form one step that no other
// connection can split. Rolls back when left without commit().
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& db);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool open_ = false;
};

}  // namespace vexalo
