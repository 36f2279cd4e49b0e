// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/asset_database.h"

namespace vexalo::embedded {
// Hands out the embedded arrays as string views, each made from a pointer and its size constant.
// Nothing is copied, and zero bytes inside the data do not cut a view short.
extern const unsigned char kAssetDatabase[];
extern const std::size_t kAssetDatabaseSize;
extern const unsigned char kSchemaText[];
extern const std::size_t kSchemaTextSize;
extern const unsigned char kSearchSchemaText[];
extern const std::size_t kSearchSchemaTextSize;
extern const unsigned char kRemovalSchemaText[];
extern const std::size_t kRemovalSchemaTextSize;
}  // namespace vexalo::embedded

namespace vexalo {

std::string_view assetDatabaseBytes() {
  return {reinterpret_cast<const char*>(embedded::kAssetDatabase), embedded::kAssetDatabaseSize};
}

std::string_view schemaText() {
  // The view promises no closing zero byte: code that needs a C string must copy it into a
  // std::string first.
  return {reinterpret_cast<const char*>(embedded::kSchemaText), embedded::kSchemaTextSize};
}

std::string_view searchSchemaText() {
  return {reinterpret_cast<const char*>(embedded::kSearchSchemaText),
          embedded::kSearchSchemaTextSize};
}

std::string_view removalSchemaText() {
  return {reinterpret_cast<const char*>(embedded::kRemovalSchemaText),
          embedded::kRemovalSchemaTextSize};
}

}  // namespace vexalo
