// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vexalo {

// The empty database built from assets/schema.sql, embedded in the program.
std::string_view assetDatabaseBytes();
// The schema text itself (tests and benchmarks build databases from it).
std::string_view schemaText();
// The search's own tables (assets/search_schema.sql), which the empty
// database holds too and a migration adds to older files.
std::string_view searchSchemaText();
// The tables of removals still under way (assets/removal_schema.sql), in the
// empty database too and added to older files by a migration.
std::string_view removalSchemaText();

}  // namespace vexalo
