// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "database/database.h"

namespace vexalo {

// Connections to one database file for callers on many threads: each call
// takes a connection of its own and gives it back at its end, so that the
// connections opened are as many as the calls ever under way at once.
class ConnectionPool {
 public:
  explicit ConnectionPool(std::string databasePath) : databasePath_(std::move(databasePath)) {}

  // A connection for one call, given back when it goes out of scope.
  class Lease {
   public:
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      std::lock_guard lock(pool_.mutex_);
      pool_.idle_.push_back(std::move(db_));
    }
    Database& operator*() { return *db_; }
    Database* operator->() { return db_.get(); }

   private:
    friend class ConnectionPool;
    explicit Lease(const ConnectionPool& pool) : pool_(pool) {
      {
        std::lock_guard lock(pool_.mutex_);
        if (!pool_.idle_.empty()) {
          db_ = std::move(pool_.idle_.back());
          pool_.idle_.pop_back();
        }
      }
      // Opened outside the lock: a slow disk must not hold up the others.
      if (!db_) db_ = std::make_unique<Database>(Database::openExisting(pool_.databasePath_));
    }
    const ConnectionPool& pool_;
    std::unique_ptr<Database> db_;
  };

  // Throws DatabaseError when no connection can be opened.
  Lease take() const { return Lease(*this); }

 private:
  std::string databasePath_;
  mutable std::mutex mutex_;
  mutable std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace vexalo
