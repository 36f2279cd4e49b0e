// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/db_helpers.h"

#include "utils/date_time.h"

namespace vexalo {

std::string DBHelpers::getInstanceTime(int days) {
  return date_time::formatDateTime(date_time::Clock::now() + std::chrono::seconds(86400LL * days));
}

const char* DBHelpers::tableName(Table table) {
  switch (table) {
    case Table::syncOperations:
      return "sync_operations";
    case Table::contents:
      return "contents";
    case Table::authors:
      return "authors";
    case Table::contentCategories:
      return "content_categories";
  }
  return "";
}

std::int64_t DBHelpers::getMaxId(Database& db, Table table) {
  // A removed content's id stays taken until its folders are gone, so that a
  // new content never finds the old one's files under its id.
  Rows rows = db.query(
      table == Table::contents
          ? "SELECT MAX(max_id) AS max_id FROM (SELECT MAX(id) AS max_id FROM contents"
            " UNION ALL SELECT MAX(content_id) FROM removed_content_folders)"
          : std::string("SELECT MAX(id) AS max_id FROM ") + tableName(table));
  auto largest = rows.empty() ? std::nullopt : rows.front()["max_id"].toInt();
  return largest ? *largest + 1 : 1;
}

}  // namespace vexalo
