// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/connection_pool.h"

namespace vexalo {

// What a library shares with another copy of the program on the local
// network, in the content server's own words: the reference lists, the
// contents of each language and audience whose download it has completed,
// and its stored files. Addresses of its own files carry the placeholder
// "{server}", which the server replaces with the address a peer reached it
// by. Read-only; calls may come from many threads at once, each on a
// connection of its own.
class LibraryCatalog {
 public:
  static constexpr const char* kServerPlaceholder = "{server}";

  struct Page {
    // Content objects as JSON texts, in the order they were stored.
    std::vector<std::string> items;
    // All contents of that language and audience, over every page.
    std::size_t total = 0;
    // Up to when the library's copy of them is current ("yyyy-MM-dd
    // HH:mm:ss": the start of the changes its next update will ask for);
    // empty when unknown.
    std::string heldAsOf;
  };

  LibraryCatalog(std::string databasePath, std::string storagePath);
  ~LibraryCatalog();
  LibraryCatalog(const LibraryCatalog&) = delete;
  LibraryCatalog& operator=(const LibraryCatalog&) = delete;

  // As "/get-priorities", "/content-types" and "/languages" answer: every
  // row the library has (a peer needs them all, Arabic's among them, to
  // store contents; it asks for pages of what is held only).
  std::string prioritiesJson() const;
  std::string contentTypesJson() const;
  std::string languagesJson() const;
  // The abbreviations of the languages held completed for either audience,
  // as the library tells the local network.
  std::vector<std::string> heldLanguages() const;

  // Contents `offset` to `offset + count` of language `abr` for one
  // audience; none when the library holds no completed download of it. A
  // peer pages through the whole list: the list's ids are read once and
  // kept a few seconds, so a page costs its own contents only.
  // A file the library holds is offered at the library's own address; a
  // link keeps its address; a picture the library never got is not offered.
  std::optional<Page> contents(const std::string& abr, bool muslim, std::size_t offset,
                               std::size_t count) const;

  // The file at `relativePath` below the storage folder ("contents/12/a.pdf",
  // "images/12/cover.jpg"), as the request's address spells it (not
  // decoded: a stored name keeps the escapes of the address it came from,
  // and is offered with them): its full path when it is a regular file of
  // a content's folder, reached without climbing out or following a link;
  // none otherwise.
  std::optional<std::string> filePath(const std::string& relativePath) const;

 private:
  class Connection;
  struct Held {
    std::vector<std::int64_t> ids;  // in the order stored
    std::string asOf;
  };
  // A language's contents for one audience; none when no completed
  // download holds them.
  std::optional<Held> held(class Database& db, const std::string& abr, bool muslim) const;

  ConnectionPool connections_;
  std::string storagePath_;
  struct IdList {
    std::optional<Held> held;
    std::chrono::steady_clock::time_point readAt;
  };
  mutable std::mutex idsMutex_;
  mutable std::map<std::pair<std::string, bool>, IdList> idLists_;
};

}  // namespace vexalo
