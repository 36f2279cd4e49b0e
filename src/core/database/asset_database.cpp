#include "database/asset_database.h"

namespace vexalo::embedded {
extern const unsigned char kAssetDatabase[];
extern const std::size_t kAssetDatabaseSize;
extern const unsigned char kSchemaText[];
extern const std::size_t kSchemaTextSize;
}  // namespace vexalo::embedded

namespace vexalo {

std::string_view assetDatabaseBytes() {
  return {reinterpret_cast<const char*>(embedded::kAssetDatabase), embedded::kAssetDatabaseSize};
}

std::string_view schemaText() {
  return {reinterpret_cast<const char*>(embedded::kSchemaText), embedded::kSchemaTextSize};
}

}  // namespace vexalo
