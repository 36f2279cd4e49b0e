// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexalo::server {

// Stands for the server's own address in the catalog's texts
// ("{server}/storage/a.pdf"): each answer puts in the address the client
// reached the server by.
inline constexpr std::string_view kServerPlaceholder = "{server}";

// Which contents a page request lists.
struct ContentQuery {
  std::string language;  // a language's abr
  bool muslim = false;   // q=muslim; otherwise the non-Muslim audience
  // Only contents updated later than this; "yyyy-MM-dd HH:mm:ss".
  std::optional<std::string> updatedAfter;
};

struct ContentSlice {
  // Content objects as JSON texts, "{server}" still in place.
  std::vector<std::string> items;
  std::size_t total = 0;  // all contents that match, over every page
  // A library's copy: up to when it is current, told in the page's meta as
  // "held_as_of" (empty: not told).
  std::string heldAsOf;
};

struct StorageFile {
  std::uint64_t size = 0;
  std::string contentType;
  // A strong validator of the bytes, quoted, sent as ETag: it changes
  // whenever they do, so a client resuming with If-Range gets the whole new
  // file rather than a mix.
  std::string etag;
  // Copies up to `length` bytes from `offset` into `out`; returns how many were
  // copied, 0 when the file cannot be read.
  std::function<std::size_t(std::uint64_t offset, char* out, std::size_t length)> read;
};

// A quoted ETag from a 64-bit fingerprint of what identifies the bytes.
std::string makeEtag(std::uint64_t fingerprint, std::uint64_t size);
// FNV-1a over bytes, continuing from `hash`.
std::uint64_t fingerprintBytes(const char* data, std::size_t size,
                               std::uint64_t hash = 0xcbf29ce484222325ULL);

enum class FileLookup { found, missing, forbidden };

struct FileResult {
  FileLookup outcome = FileLookup::missing;
  std::optional<StorageFile> file;
};

// What a server serves, whatever holds it. Read from many threads at once:
// its answers may change (a library that grows) but every call must be safe
// beside the others.
class Catalog {
 public:
  virtual ~Catalog() = default;

  virtual std::string prioritiesJson() const = 0;
  virtual std::string contentTypesJson() const = 0;
  virtual std::string languagesJson() const = 0;  // {"data": [...]}

  virtual ContentSlice contents(const ContentQuery& query, std::size_t offset,
                                std::size_t count) const = 0;

  // `relativePath` has passed normalizeStoragePath, or is the address's
  // own spelling (not decoded) when takesAddressesAsSent().
  virtual FileResult file(const std::string& relativePath) const = 0;

  // Whether the catalog lists the contents of `query` at all; a query it
  // does not is answered 404 rather than with an empty list.
  virtual bool offers(const ContentQuery&) const { return true; }
  // A catalog whose file names keep the escapes of the addresses they came
  // from looks its files up by the path as the request spells it, and
  // checks that path itself.
  virtual bool takesAddressesAsSent() const { return false; }
  // What a library says of itself when asked before it is used (its name,
  // version and the languages it holds); none for the content server.
  virtual std::optional<std::string> aboutJson() const { return std::nullopt; }
};

std::string contentTypeForPath(const std::string& path);

}  // namespace vexalo::server
