// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content_server/content_server.h"

namespace vexalo::content_server::testing {

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A plain client of the server that sends targets exactly as written, so a test
// controls every byte of the query.
httplib::Client clientFor(const ContentServer& server);

// GETs a target, expects the status and returns the body parsed (null on a
// failure, which is reported to the running test).
nlohmann::json getJson(const ContentServer& server, const std::string& target,
                       int expectedStatus = 200);

// A well-formed content object of the wire, in the given audience categories.
nlohmann::json makeContent(int id, const std::string& language, std::vector<int> categories,
                           const std::string& updatedAt = "2024-01-01 00:00:00");

// A corpus with the usual reference lists and these contents.
Corpus corpusWith(std::vector<nlohmann::json> contents);

// The ids of a page's contents, in order.
std::vector<int> ids(const nlohmann::json& page);

}  // namespace vexalo::content_server::testing
