// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

#include "utils/stdio_file.h"

namespace vexalo {

namespace {

// The modes are plain ASCII: widened character by character.
std::wstring wideMode(const char* mode) {
  return std::wstring(mode, mode + std::char_traits<char>::length(mode));
}

}  // namespace

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
  return _wfopen(path.c_str(), wideMode(mode).c_str());
}

std::FILE* reopenFile(const std::filesystem::path& path, const char* mode, std::FILE* file) {
  return _wfreopen(path.c_str(), wideMode(mode).c_str(), file);
}

std::FILE* createNewFile(const std::filesystem::path& path) {
  // The C runtime MinGW links (msvcrt) knows no "x" mode: the exclusive
  // creation is asked of the system, then the descriptor becomes a stream.
  int descriptor = -1;
  if (_wsopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                _S_IREAD | _S_IWRITE) != 0)
    return nullptr;
  std::FILE* file = _fdopen(descriptor, "wb");
  if (!file) _close(descriptor);
  return file;
}

bool seekFile(std::FILE* file, std::uint64_t offset) {
  // fseek takes a `long`, 32 bits on Windows.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<__int64>::max())) return false;
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

}  // namespace vexalo
