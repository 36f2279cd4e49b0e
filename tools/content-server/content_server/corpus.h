// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/catalog.h"

namespace vexalo::content_server {

using server::kServerPlaceholder;

// The audience categories: a content listed with q=muslim carries the first in
// its `categories`, a content listed without q the second; a content may carry both.
inline constexpr int kMuslimCategory = 769;
inline constexpr int kNonMuslimCategory = 768;

// A content without `updated_at` counts as older than any update date.
inline constexpr std::string_view kOldestUpdate = "1970-01-01 00:00:00";

class CorpusError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Everything a corpus-backed server serves. `contents` holds each content as it
// goes on the wire plus its `updated_at` ("yyyy-MM-dd HH:mm:ss"), in the order in
// which the pages list them. A content may hold anything, even values of the
// wrong type, so that a test can hand the client broken data.
struct Corpus {
  nlohmann::json priorities = nlohmann::json::array();
  nlohmann::json contentTypes = nlohmann::json::array();
  nlohmann::json languages = nlohmann::json::array();
  nlohmann::json contents = nlohmann::json::array();

  // Storage files held in memory, keyed by their path below "/storage/"
  // ("images/en/cover.png"). They win over files of the same path on disk.
  std::map<std::string, std::string> files;

  // Storage folder on disk; empty when every file is in `files`.
  std::filesystem::path storageDir;

  // Reads the corpus.json document: an object with the arrays "priorities",
  // "content_types", "languages" and "contents" (each may be left out).
  static Corpus fromJson(const nlohmann::json& document);

  // Reads a corpus folder: DIR/corpus.json, with the files below DIR/storage.
  static Corpus load(const std::filesystem::path& folder);
};

// A corpus generated while it is served, for benchmarks: nothing is held in
// memory beyond these numbers, pages and files are made on demand.
struct SyntheticCorpus {
  int languages = 1;
  // Contents of each language for each audience: a language has twice this many.
  int contentsPerAudience = 100;
  int attachmentsPerContent = 0;
  std::uint64_t attachmentBytes = 64 * 1024;
  // A picture of this size per content ("synthetic/ID/picture.jpg"); none
  // when 0.
  std::uint64_t pictureBytes = 0;
  // Only every Nth content of an audience carries the attachments (the
  // first, then every Nth after it): a few large files among many contents.
  int attachmentEvery = 1;
};

// The bytes of a synthetic attachment file, a pure function of the file's seed
// and the position, so that a reader can check what it received without the
// server keeping anything.
void fillSyntheticBytes(std::uint64_t seed, std::uint64_t offset, char* out, std::size_t length);

// The seed of the synthetic file served at "synthetic/ID/K.bin"; K 0 is the
// content's picture.
std::uint64_t syntheticFileSeed(std::int64_t contentId, int attachmentNumber);

// The catalogs of a corpus held in memory and of a generated one.
std::unique_ptr<server::Catalog> makeCorpusCatalog(Corpus corpus);
std::unique_ptr<server::Catalog> makeSyntheticCatalog(const SyntheticCorpus& sizes);

}  // namespace vexalo::content_server
