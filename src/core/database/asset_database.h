#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vexalo {

// The empty database built from assets/schema.sql, embedded in the program.
std::string_view assetDatabaseBytes();
// The schema text itself (tests and benchmarks build databases from it).
std::string_view schemaText();

}  // namespace vexalo
