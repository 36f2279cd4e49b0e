// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "reader/reader_texts.h"
#include "about/licences.h"
#include "server/server.h"

namespace vexalo::reader {

class LibraryView;

// The library read in a browser: pages built here as HTML (they work without
// script), the pictures and files of the contents, and the reader's own
// style, script and fonts. Read-only. Pages live under "/en/read/" and
// "/ar/read/"; "/" sends a browser to the one its languages prefer.
class ReaderSite {
 public:
  struct Options {
    // Where the library's database and storage folder are.
    std::string databasePath;
    std::string storagePath;
    // The folder of the reader's own files (style, script, fonts, PDF.js).
    std::string assetsFolder;
    // A line for the log file, when a page cannot be made.
    std::function<void(const std::string&)> log;
    // The program that serves and its version, for the About page.
    licences::Program program = licences::kLibraryProgram;
    std::string version;
  };

  explicit ReaderSite(Options options);
  ~ReaderSite();
  ReaderSite(const ReaderSite&) = delete;
  ReaderSite& operator=(const ReaderSite&) = delete;

  // The answer to a request of the reader's, or none when the address is not
  // one of its own (the content API's, say).
  std::optional<server::Answer> answer(const server::Request& request) const;

  // Longer search texts are cut to this many characters.
  static constexpr std::size_t kLongestQuery = 200;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The UI language a browser is sent to from "/": Arabic when its
// Accept-Language prefers Arabic to English, English otherwise.
Ui preferredUi(const std::string& acceptLanguage);

// A Content-Disposition value that offers `fileName` for saving, readable by
// every browser (RFC 6266: an ASCII fallback and the UTF-8 name).
std::string attachmentDisposition(const std::string& fileName);

}  // namespace vexalo::reader
