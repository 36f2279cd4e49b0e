// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/folder_lock.h"

#include <fstream>
#include <sstream>

#include "utils/paths.h"

namespace vexalo {

namespace {

// Owns the lock handle and the holder's text, while the system's part does the locking and
// writing. Taking a lock comes before writing the text, so a program that fails to get it leaves
// the holder's text alone. Looking up a holder tests the lock before reading, because release
// leaves the text in the file.
std::string lockPath(const std::string& folder) {
  return paths::toUtf8(paths::fromUtf8(folder) / FolderLock::kFileName);
}

}  // namespace

std::optional<FolderLock> FolderLock::take(const std::string& folder, const Holder& me) {
  const std::intptr_t handle = lockFile(lockPath(folder));
  if (handle == kNone) return std::nullopt;
  // The object owns the handle from here, so it is released even if describe throws.
  FolderLock lock(handle);
  lock.describe(me);
  return lock;
}

std::optional<FolderLock::Holder> FolderLock::holder(const std::string& folder) {
  const std::string path = lockPath(folder);
  if (!isLocked(path)) return std::nullopt;
  std::ifstream file(paths::fromUtf8(path));
  std::stringstream text;
  text << file.rdbuf();
  // Held, but not said by whom yet (it is being written): still held.
  return parse(text.str()).value_or(Holder{});
}

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(other.handle_) {
  // Otherwise the moved-from object's destructor would unlock the file.
  other.handle_ = kNone;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
  if (handle_ == kNone) return;
  unlockFile(handle_);
  handle_ = kNone;
}

void FolderLock::describe(const Holder& me) {
  if (handle_ != kNone) writeText(handle_, format(me));
}

std::string FolderLock::format(const Holder& holder) {
  return holder.program + " " + std::to_string(holder.processId) + " " +
         std::to_string(holder.port) + "\n";
}

std::optional<FolderLock::Holder> FolderLock::parse(const std::string& text) {
  std::istringstream in(text);
  Holder holder;
  // Fields are split at white space, so a program name must not contain any.
  if (!(in >> holder.program >> holder.processId >> holder.port)) return std::nullopt;
  // An impossible port reads as not serving; the other fields are kept.
  if (holder.port < 0 || holder.port > 65535) holder.port = 0;
  return holder;
}

}  // namespace vexalo
