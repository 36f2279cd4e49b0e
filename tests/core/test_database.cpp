// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_database.h"

#include <fstream>
#include <random>
#include <sstream>

#include "database/asset_database.h"
#include "search/search_index.h"
#include "utils/paths.h"

namespace vexalo::fixture {

// Gives the tests a temporary folder that lives as long as its object, byte-exact file helpers,
// and builders that insert rows with fixed defaults. A test typically writes the asset database
// into the folder, opens it, and passes the ids from the language and content type builders on to
// addContent, whose id then goes to linkCategory.
TempDir::TempDir() {
  std::random_device device;
  path_ = std::filesystem::temp_directory_path() /
          ("vexalo-test-" + std::to_string(device()) + "-" + std::to_string(device()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // A destructor that throws ends the program, so the removal reports through ec and a folder that
  // cannot be deleted stays behind.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
  return paths::toUtf8(path_ / paths::fromUtf8(name));
}

void linkUnlessUnsupported(const std::filesystem::path& target,
                           const std::filesystem::path& link) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The target must exist before this call, because its kind picks the link type; Windows tells
  // folder links from file links.
  if (fs::is_directory(target))
    fs::create_directory_symlink(target, link, ec);
  else
    fs::create_symlink(target, link, ec);
  // Other errors, such as a link name already taken, still throw, so a test does not run on a
  // half-built tree.
  if (ec && ec != std::errc::function_not_supported)
    throw fs::filesystem_error("cannot create symlink", target, link, ec);
}

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings as they are on Windows, which byte comparisons rely on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeAssetDatabase(const std::string& path) {
  std::ofstream out(paths::fromUtf8(path), std::ios::binary);
  auto bytes = assetDatabaseBytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::int64_t addLanguage(Database& db, const std::string& abr, const std::string& nameEn,
                         const std::string& nameAr, const std::string& originalName) {
  // With "fr" and "French" alone, the row gets name_ar "French-ar" and original_name "French".
  db.execute(
      "INSERT INTO languages (name_ar, name_en, abr, locale, language_order, original_name,"
      " created_at) VALUES (?, ?, ?, 'ar', 1, ?, '2026-01-01 00:00:00')",
      {nameAr.empty() ? nameEn + "-ar" : nameAr, nameEn, abr,
       originalName.empty() ? nameEn : originalName});
  return db.lastInsertRowId();
}

std::int64_t addContentType(Database& db, const std::string& key) {
  db.execute("INSERT INTO content_types (name, key) VALUES (?, ?)", {key, key});
  return db.lastInsertRowId();
}

std::int64_t addSubjectCategory(Database& db, std::int64_t sourceId, const std::string& name) {
  db.execute(
      "INSERT INTO subject_categories (name, source_id, language_id, locale) VALUES (?, ?, 1, 'ar')",
      {name, sourceId});
  return db.lastInsertRowId();
}

std::int64_t addContent(Database& db, std::int64_t languageId, std::int64_t contentTypeId,
                        const std::string& name, const Value& contentOrder,
                        const Value& nonMuslimOrder, const std::string& nameAr) {
  db.execute(
      "INSERT INTO contents (name, name_ar, original_item, language_id, content_type_id,"
      " content_order, non_muslim_order) VALUES (?, ?, 1, ?, ?, ?, ?)",
      {name, nameAr.empty() ? Value() : Value(nameAr), languageId, contentTypeId, contentOrder,
       nonMuslimOrder});
  // The id is read before the search texts are written, since an insert in that step would change
  // the last row id.
  const std::int64_t id = db.lastInsertRowId();
  // As the engine does with every content it writes.
  search::SearchIndex::writeContent(db, id);
  return id;
}

void linkCategory(Database& db, std::int64_t contentId, std::int64_t subjectCategoryId) {
  db.execute(
      "INSERT INTO content_categories (subject_category_id, content_id, type) VALUES (?, ?, "
      "'Subject')",
      {subjectCategoryId, contentId});
}

}  // namespace vexalo::fixture
