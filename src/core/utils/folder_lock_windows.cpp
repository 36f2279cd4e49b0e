// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock on Windows: LockFileEx on a byte far past the file's text,
// so that the one that comes second can still read who holds it; the system
// lets go of it when the process ends however it ends.
#include <windows.h>

#include "utils/folder_lock.h"
#include "utils/paths.h"

namespace vexalo {

namespace {

constexpr DWORD kLockedByteOffset = 0x40000000;

bool lockByte(HANDLE file, DWORD flags) {
  OVERLAPPED at{};
  at.Offset = kLockedByteOffset;
  return ::LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void unlockByte(HANDLE file) {
  OVERLAPPED at{};
  at.Offset = kLockedByteOffset;
  ::UnlockFileEx(file, 0, 1, 0, &at);
}

HANDLE openShared(const std::string& path, DWORD access, DWORD disposition) {
  return ::CreateFileW(paths::fromUtf8(path).wstring().c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::intptr_t FolderLock::lockFile(const std::string& path) {
  HANDLE file = openShared(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return kNone;
  if (!lockByte(file, LOCKFILE_EXCLUSIVE_LOCK)) {
    ::CloseHandle(file);
    return kNone;
  }
  return reinterpret_cast<std::intptr_t>(file);
}

bool FolderLock::isLocked(const std::string& path) {
  HANDLE file = openShared(path, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool free = lockByte(file, 0);
  if (free) unlockByte(file);
  ::CloseHandle(file);
  return !free;
}

void FolderLock::writeText(std::intptr_t handle, const std::string& text) {
  HANDLE file = reinterpret_cast<HANDLE>(handle);
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void FolderLock::unlockFile(std::intptr_t handle) {
  HANDLE file = reinterpret_cast<HANDLE>(handle);
  unlockByte(file);
  ::CloseHandle(file);
}

std::int64_t FolderLock::currentProcessId() {
  return static_cast<std::int64_t>(::GetCurrentProcessId());
}

}  // namespace vexalo
