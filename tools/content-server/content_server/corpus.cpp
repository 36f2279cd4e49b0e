// SPDX-License-Identifier: GPL-3.0-or-later
#include "content_server/corpus.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace vexalo::content_server {

namespace {

nlohmann::json arrayMember(const nlohmann::json& document, const char* key) {
  const auto found = document.find(key);
  // A missing key and an explicit null both give an empty array; any other type is an error.
  if (found == document.end() || found->is_null()) return nlohmann::json::array();
  if (!found->is_array()) throw CorpusError(std::string("\"") + key + "\" must be an array");
  return *found;
}

// Each step can be undone modulo 2^64, so different inputs give different outputs. Changing a
// constant changes every synthetic byte.
std::uint64_t mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

}  // namespace

Corpus Corpus::fromJson(const nlohmann::json& document) {
  if (!document.is_object()) throw CorpusError("a corpus document must be a JSON object");
  Corpus corpus;
  corpus.priorities = arrayMember(document, "priorities");
  corpus.contentTypes = arrayMember(document, "content_types");
  corpus.languages = arrayMember(document, "languages");
  corpus.contents = arrayMember(document, "contents");
  return corpus;
}

Corpus Corpus::load(const std::filesystem::path& folder) {
  const auto file = folder / "corpus.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CorpusError("cannot read " + file.string());
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw CorpusError(file.string() + ": " + e.what());
  }
  // Outside the try block, so a wrongly shaped document is reported without the file's path.
  Corpus corpus = fromJson(document);
  corpus.storageDir = folder / "storage";
  return corpus;
}

void fillSyntheticBytes(std::uint64_t seed, std::uint64_t offset, char* out, std::size_t length) {
  // One mixed 64-bit word per 8 bytes of the file: cheap enough to stream
  // gigabytes, and any window can be made without the bytes before it.
  std::uint64_t word = offset / 8;
  // Bytes to pass over in the first word only. Offset 13 with length 10 starts at word 1, skips 5
  // and takes 3 bytes, then takes 7 from word 2.
  std::size_t skip = offset % 8;
  const std::uint64_t key = mix(seed);
  while (length > 0) {
    const std::uint64_t value = mix(key ^ word);
    unsigned char bytes[8];
    // Shifts fix the order, lowest byte first, so the bytes are the same on any machine.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    const std::size_t take = std::min<std::size_t>(8 - skip, length);
    std::memcpy(out, bytes + skip, take);
    out += take;
    length -= take;
    skip = 0;
    ++word;
  }
}

std::uint64_t syntheticFileSeed(std::int64_t contentId, int attachmentNumber) {
  // Leaves 1024 numbers to each content: content 3 has 3072 for its picture and 3074 for
  // attachment 2. Numbers from 1024 up would run into the next content's seeds.
  return static_cast<std::uint64_t>(contentId) * 1024u +
         static_cast<std::uint64_t>(attachmentNumber);
}

}  // namespace vexalo::content_server
