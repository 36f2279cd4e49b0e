// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/disk_usage.h"
#include "library/library_removal.h"
#include "reader/reader_texts.h"
#include "server/owner_gate.h"
#include "server/server.h"

namespace vexalo::reader {

// The owner's pages: what the desktop's first start and Settings do, for the
// person at the computer that holds the library, through its browser. Every
// page asks the owner's gate first; every change is a POST with this run's
// token, and comes back to the page it was made from (so the pages work
// without script; with it, the activity follows live).
class ManageSite {
 public:
  // Where the program's slow work stands: the measure of the storage folder
  // and the removals.
  struct Upkeep {
    // False until the storage folder has been measured once.
    bool measured = false;
    DiskUsageFigures usage;
    // The free space of the library's disk; -1 when it cannot be read.
    std::int64_t freeBytes = -1;
    // The removal under way, its folders so far, and those waiting.
    std::optional<LibraryPart> removing;
    std::int64_t removalDone = 0;
    std::int64_t removalTotal = 0;
    std::vector<LibraryPart> removalsWaiting;
  };
  // The library as served to the local network.
  struct Sharing {
    bool on = false;
    // "http://192.168.1.5:8471"; the loopback's when no network was found.
    std::string address;
    // Why it could not be shared, when switched on and not shared.
    std::string problem;
  };

  struct Options {
    std::string databasePath;
    // The program's own choices (the welcome answered), as JSON.
    std::string settingsPath;
    std::shared_ptr<const server::OwnerGate> gate;
    // The engine starts on what was just queued (rather than at its next pass).
    std::function<void()> wake;
    // "Stop the program".
    std::function<void()> stop;
    std::function<Upkeep()> upkeep;
    // Removes a language for one audience, in the background.
    std::function<void(const LibraryPart&)> remove;
    std::function<Sharing()> sharing;
    // Switches the sharing on the local network (the choice is already kept).
    std::function<void(bool on)> share;
  };

  explicit ManageSite(Options options);
  ~ManageSite();
  ManageSite(const ManageSite&) = delete;
  ManageSite& operator=(const ManageSite&) = delete;

  // The answer to one of its addresses ("/?key=…", "/{ui}/manage/…",
  // "/manage/…"), none for any other.
  std::optional<server::Answer> answer(const server::Request& request) const;

  // A download finished: the pages say the language is ready, with a link to
  // its listing, until the person dismisses it. Any thread.
  void announceReady(std::int64_t languageId, bool muslim, std::int64_t contents);
  // The language the person chose for the program (its pages, its icon's
  // menu); English until chosen.
  Ui uiLanguage() const;
  // Whether the person switched the sharing on the local network on.
  bool sharingWanted() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexalo::reader
