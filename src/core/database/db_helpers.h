// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "database/database.h"

namespace vexalo {

class DBHelpers {
 public:
  // The tables whose next id the code computes. Named by the code, never by
  // input, so the name can go into the statement text.
  enum class Table { syncOperations, contents, authors, contentCategories };

  // The current local time plus `days` days, as "yyyy-MM-dd HH:mm:ss".
  static std::string getInstanceTime(int days = 0);

  // The largest id of the table plus one, 1 when it is empty. Read it inside a
  // WriteTransaction together with the insert that uses it.
  static std::int64_t getMaxId(Database& db, Table table);

  static const char* tableName(Table table);
};

}  // namespace vexalo
