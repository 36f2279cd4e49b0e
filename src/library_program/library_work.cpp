// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_work.h"

#include <chrono>
#include <exception>
#include <utility>

#include "library/engine_removal.h"
#include "utils/log.h"
#include "utils/paths.h"

namespace vexalo::library_program {

LibraryWork::LibraryWork(std::string folder, Synchronizer* engine)
    : folder_(std::move(folder)), engine_(engine), thread_([this] { run(); }) {}

LibraryWork::~LibraryWork() { stop(); }

void LibraryWork::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LibraryWork::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void LibraryWork::measure() {
  post([this] { scan(); });
}

void LibraryWork::contentFinished(std::int64_t contentId) {
  {
    std::lock_guard lock(mutex_);
    finished_.insert(contentId);
    // Contents stored while a refresh waits are that refresh.
    if (refreshQueued_ || stopping_) return;
    refreshQueued_ = true;
    jobs_.push_back([this] { refreshFinished(); });
  }
  wake_.notify_all();
}

void LibraryWork::remove(const LibraryPart& part) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    state_.removalsWaiting.push_back(part);
    jobs_.push_back([this] { removeNext(); });
  }
  // Asked for is promised: recorded now, so that the removal happens at the
  // next start should the program end before its turn.
  try {
    Database db = Database::openExisting(paths::databasePath(folder_));
    LibraryRemoval(db, paths::storagePath(folder_)).recordWish(part);
  } catch (const std::exception& e) {
    LogFile(paths::logPath(folder_)).write(std::string("Removal failed: ") + e.what());
  }
  wake_.notify_all();
}

reader::ManageSite::Upkeep LibraryWork::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void LibraryWork::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

Database& LibraryWork::connection() {
  if (!db_) {
    db_.emplace(Database::openExisting(paths::databasePath(folder_)));
    // Only reads go through here: the engine and the removal write.
    db_->execute("PRAGMA query_only = 1");
  }
  return *db_;
}

bool LibraryWork::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

// In the log: the figures are only missing, and the next measure may well
// bring them.
void LibraryWork::logUnmeasured(const std::exception& e) const {
  LogFile(paths::logPath(folder_)).write(std::string("Disk use could not be measured: ") + e.what());
}

void LibraryWork::scan() {
  if (!usage_) usage_.emplace(folder_);
  try {
    const bool done = usage_->scan(connection(), [this] { return stopping(); });
    if (!done) return;
  } catch (const std::exception& e) {
    logUnmeasured(e);
    return;
  }
  publishUsage();
}

void LibraryWork::refreshFinished() {
  std::set<std::int64_t> ids;
  {
    std::lock_guard lock(mutex_);
    ids.swap(finished_);
    refreshQueued_ = false;
  }
  // Before the first measure, the measure to come sees these as they are.
  if (!usage_ || !usage_->scanned()) return;
  try {
    for (const std::int64_t id : ids) usage_->refreshContent(connection(), id);
  } catch (const std::exception& e) {
    logUnmeasured(e);
  }
  publishUsage();
}

void LibraryWork::publishUsage() {
  const std::optional<DiskSpace> disk = libraryDiskSpace(folder_);
  std::lock_guard lock(mutex_);
  state_.measured = true;
  state_.usage = usage_->figures();
  state_.freeBytes = disk ? static_cast<std::int64_t>(disk->free) : -1;
}

void LibraryWork::removeNext() {
  LibraryPart part;
  {
    std::lock_guard lock(mutex_);
    if (state_.removalsWaiting.empty()) return;
    part = state_.removalsWaiting.front();
    state_.removalsWaiting.erase(state_.removalsWaiting.begin());
    state_.removing = part;
    state_.removalDone = state_.removalTotal = 0;
  }
  LibraryRemoval::Hooks hooks;
  hooks.progress = [this](std::int64_t done, std::int64_t total) {
    std::lock_guard lock(mutex_);
    state_.removalDone = done;
    state_.removalTotal = total;
  };
  removeFromLibrary(engine_, folder_, part, std::move(hooks), [this] { return stopping(); });
  {
    std::lock_guard lock(mutex_);
    state_.removing.reset();
  }
  // Many contents went at once: measured again.
  scan();
}

}  // namespace vexalo::library_program
