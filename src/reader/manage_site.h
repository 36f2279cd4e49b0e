#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
  struct Options {
    std::string databasePath;
    // The program's own choices (the welcome answered), as JSON.
    std::string settingsPath;
    std::shared_ptr<const server::OwnerGate> gate;
    // The engine starts on what was just queued (rather than at its next pass).
    std::function<void()> wake;
    // "Stop the program".
    std::function<void()> stop;
  };

  explicit ManageSite(Options options);
  ~ManageSite();
  ManageSite(const ManageSite&) = delete;
  ManageSite& operator=(const ManageSite&) = delete;

  // The answer to one of its addresses ("/?key=…", "/{ui}/manage/…",
  // "/manage/…"), none for any other.
  std::optional<server::Answer> answer(const server::Request& request) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexalo::reader
