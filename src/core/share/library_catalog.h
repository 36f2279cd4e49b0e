#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vexalo {

// What a library shares with another copy of the program on the local
// network, in the content server's own words: the reference lists, the
// contents of each language and audience whose download it has completed,
// and its stored files. Addresses of its own files carry the placeholder
// "{server}", which the server replaces with the address a peer reached it
// by. Read-only; every call opens its own connection to the database, so
// calls may come from many threads at once.
class LibraryCatalog {
 public:
  static constexpr const char* kServerPlaceholder = "{server}";

  struct Page {
    // Content objects as JSON texts, in the order they were stored.
    std::vector<std::string> items;
    // All contents of that language and audience, over every page.
    std::size_t total = 0;
  };

  LibraryCatalog(std::string databasePath, std::string storagePath);

  // As "/get-priorities", "/content-types" and "/languages" answer: every
  // row the library has (a peer needs them all, Arabic's among them, to
  // store contents; it asks for pages of what is held only).
  std::string prioritiesJson() const;
  std::string contentTypesJson() const;
  std::string languagesJson() const;

  // Contents `offset` to `offset + count` of language `abr` for one
  // audience; none when the library holds no completed download of it.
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
  std::string databasePath_;
  std::string storagePath_;
};

}  // namespace vexalo
