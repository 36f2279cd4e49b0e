// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace vexalo {

// C stdio files by path, whatever the characters of its name, and positions
// past 4 GiB. What differs by system: stdio_file_posix.cpp,
// stdio_file_windows.cpp (where narrow names are read in the ANSI code page
// and `long` offsets stop at 2 GiB).

// std::fopen's modes ("rb", "wb", "ab").
std::FILE* openFile(const std::filesystem::path& path, const char* mode);
// std::freopen: `file` opened again on `path`; null, and `file` closed, on failure.
std::FILE* reopenFile(const std::filesystem::path& path, const char* mode, std::FILE* file);
// A file opened for writing that did not exist before: null, with errno
// EEXIST, when something already has the name.
std::FILE* createNewFile(const std::filesystem::path& path);
// Moves to `offset` bytes from the start; false when it cannot.
bool seekFile(std::FILE* file, std::uint64_t offset);

}  // namespace vexalo
