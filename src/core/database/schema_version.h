// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include "database/database.h"

namespace vexalo::schema {

// The version of the database layout this program writes, kept in the file's
// header (PRAGMA user_version). The empty file that the build makes from
// assets/schema.sql (layout 1), assets/search_schema.sql (layout 2) and
// assets/removal_schema.sql (layout 3) is stamped with it
// (src/core/CMakeLists.txt reads the number here).
inline constexpr int kCurrentVersion = 3;

// A file written by a newer program: this one must not touch it.
class TooNew : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int version(Database& db);

// Brings an older file to kCurrentVersion through the ordered migration
// steps, all in one transaction (a failure leaves the file as it was).
// Throws TooNew for a file newer than this program.
void migrate(Database& db);

}  // namespace vexalo::schema
