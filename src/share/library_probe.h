// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "api/http.h"

namespace vexalo {

// What a shared library tells of itself at "/{locale}/Api/library", and the
// look a copy takes at an address typed by hand before it downloads from it:
// the announcement a library found on the network already gives, asked for.
struct LibraryAbout {
  std::string name;
  std::string version;
  // The abbreviations of the languages it holds completed.
  std::vector<std::string> languages;
};

// The endpoint's answer: {"name": ..., "version": ..., "languages": [...]}.
std::string libraryAboutJson(const LibraryAbout& about);

struct LibraryProbe {
  enum class Outcome {
    // A library answers; `about` is empty when it is of a version that does
    // not tell (or a content server).
    found,
    // Nothing answers at the address (no computer, no program, too slow).
    noAnswer,
    // Something answers, but not as a library does.
    notALibrary,
  };
  Outcome outcome = Outcome::noAnswer;
  LibraryAbout about;
  // Why, in the HTTP layer's words, for the log.
  std::string error;
};

// Limits fit for a question asked while the person waits.
HttpOptions libraryProbeLimits();

// Asks the library at `address` ("http://host:port") what it is. Blocks
// for at most the limits' time; never throws.
LibraryProbe probeLibrary(const std::string& address, const HttpOptions& limits = libraryProbeLimits());

}  // namespace vexalo
