// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "database/database.h"

namespace vexalo::fixture {

// A fresh folder under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // `name` inside the folder, both as UTF-8 text.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A symbolic link at `link` to `target` (a folder or a file). MinGW's
// std::filesystem makes none on Windows: there the link is left out, and a
// case that looks through it checks that nothing is found, as it must be.
void linkUnlessUnsupported(const std::filesystem::path& target,
                           const std::filesystem::path& link);

// The whole content of a file, as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Writes the embedded asset database to `path`, as the first start does.
void writeAssetDatabase(const std::string& path);

// Small builders for store fixtures; every helper returns the new row id.
std::int64_t addLanguage(Database& db, const std::string& abr, const std::string& nameEn,
                         const std::string& nameAr = "", const std::string& originalName = "");
std::int64_t addContentType(Database& db, const std::string& key);
std::int64_t addSubjectCategory(Database& db, std::int64_t sourceId, const std::string& name);
// Writes the content's folded search texts too, as the engine does.
std::int64_t addContent(Database& db, std::int64_t languageId, std::int64_t contentTypeId,
                        const std::string& name, const Value& contentOrder = "1",
                        const Value& nonMuslimOrder = "1", const std::string& nameAr = "");
void linkCategory(Database& db, std::int64_t contentId, std::int64_t subjectCategoryId);

}  // namespace vexalo::fixture
