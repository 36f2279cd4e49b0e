// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "library/disk_usage.h"
#include "library/library_removal.h"
#include "reader/manage_site.h"

namespace vexalo {
class Synchronizer;
}

namespace vexalo::library_program {


// The slow work that must not hold a page's answer: removals (one after the
// other, the engine kept off the language meanwhile) and the measure of the
// storage folder (once, then content by content as the engine stores them).
// One thread does it all, in the order asked; the state is read from any
// thread.
class LibraryWork {
 public:
  LibraryWork(std::string folder, Synchronizer* engine);
  ~LibraryWork();
  LibraryWork(const LibraryWork&) = delete;
  LibraryWork& operator=(const LibraryWork&) = delete;

  void measure();
  // The engine put a content's files in place (any thread).
  void contentFinished(std::int64_t contentId);
  void remove(const LibraryPart& part);
  // Anything else that must not run on the thread that asks.
  void post(std::function<void()> job);
  reader::ManageSite::Upkeep state() const;
  // Ends the work: a removal under way leaves its remaining folders to the
  // next start; those waiting were recorded, and are done then too.
  void stop();

 private:
  void run();
  void scan();
  void refreshFinished();
  void removeNext();
  void publishUsage();
  Database& connection();
  bool stopping() const;
  void logUnmeasured(const std::exception& e) const;

  const std::string folder_;
  Synchronizer* const engine_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::set<std::int64_t> finished_;
  bool refreshQueued_ = false;
  bool stopping_ = false;
  reader::ManageSite::Upkeep state_;
  // The worker's own, touched on its thread only.
  std::optional<DiskUsage> usage_;
  std::optional<Database> db_;
  std::thread thread_;
};

}  // namespace vexalo::library_program
