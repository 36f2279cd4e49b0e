// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "database/database.h"

namespace vexalo::fixture {

// What a finished run leaves: contents by server identity, their relations
// and their files (by the content they belong to, with a hash of their
// bytes), independent of local ids.
struct Outcome {
  std::vector<std::string> contents, attachments, categories, authors, files, searchTexts;
  bool operator==(const Outcome&) const = default;
};

// A failed comparison names the rows and files rather than the bytes.
void PrintTo(const Outcome& o, std::ostream* out);

Outcome outcomeOf(Database& db, const std::filesystem::path& storage);

}  // namespace vexalo::fixture
