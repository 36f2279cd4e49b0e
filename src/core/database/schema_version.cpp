// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/schema_version.h"

#include <array>
#include <string>

#include "database/asset_database.h"
#include "search/search_index.h"

namespace vexalo::schema {

namespace {

// One step: the version it leaves the file at, and the changes that take it
// there from the version before.
struct Step {
  int to;
  void (*apply)(Database& db);
};

// In order. Files made before versions existed (version 0) have today's
// layout: they are only stamped.
constexpr std::array<Step, 3> kSteps{{
    {1, [](Database&) {}},
    // The folded texts and full-text indexes of the search, empty: the
    // startup fills them afterwards, in batches that survive a cut.
    {2, [](Database& db) { search::SearchIndex::createTables(db); }},
    // What a removal still has to do, empty.
    {3, [](Database& db) { db.executeScript(std::string(removalSchemaText())); }},
}};
static_assert(kSteps.back().to == kCurrentVersion, "the last step reaches the current version");

}  // namespace

int version(Database& db) {
  Rows rows = db.query("PRAGMA user_version");
  return rows.empty() ? 0 : static_cast<int>(rows.front()["user_version"].asInt());
}

void migrate(Database& db) {
  const int found = version(db);
  if (found > kCurrentVersion) {
    throw TooNew("the database file was written by a newer version of the program (layout " +
                 std::to_string(found) + ", this program knows up to " +
                 std::to_string(kCurrentVersion) + ")");
  }
  if (found == kCurrentVersion) return;
  WriteTransaction transaction(db);
  for (const Step& step : kSteps) {
    if (step.to <= found) continue;
    step.apply(db);
  }
  // A PRAGMA takes no bound parameters; the number is the program's own.
  db.execute("PRAGMA user_version = " + std::to_string(kCurrentVersion));
  transaction.commit();
}

}  // namespace vexalo::schema
