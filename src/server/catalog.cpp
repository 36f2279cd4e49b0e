// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/catalog.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "server/query.h"

namespace vexalo::server {

// Describes stored files to HTTP clients: a running byte hash, an ETag combining such a hash with
// a size, and a media type picked by extension. The hash takes its previous value as an argument,
// so hashing a text in consecutive parts gives the same result as hashing it whole.
std::uint64_t fingerprintBytes(const char* data, std::size_t size, std::uint64_t hash) {
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string makeEtag(std::uint64_t fingerprint, std::uint64_t size) {
  char text[48];
  // Size first, then fingerprint, both in hex: size 255 with fingerprint 16 gives ff-10 inside the
  // quotes.
  std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(fingerprint));
  return text;
}

std::string contentTypeForPath(const std::string& path) {
  static const std::map<std::string, std::string> types = {
      {"pdf", "application/pdf"},
      {"mp3", "audio/mpeg"},
      {"mp4", "video/mp4"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"svg", "image/svg+xml"},
      {"doc", "application/msword"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"json", "application/json"},
      {"txt", "text/plain; charset=utf-8"},
  };
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "v1.2/readme" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const std::string extension = asciiLowercase(path.substr(dot + 1));
  const auto found = types.find(extension);
  return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace vexalo::server
