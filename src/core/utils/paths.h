// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vexalo::paths {

// Paths travel through the program as UTF-8 text (the database, the server's
// file names, Qt's strings). A std::filesystem::path made from a std::string,
// or read back with .string(), uses the ANSI code page on Windows, which
// garbles Arabic and accented names or throws; every conversion between the
// two goes through these.
std::filesystem::path fromUtf8(std::string_view utf8);
std::string toUtf8(const std::filesystem::path& path);

// The program keeps its database, storage folder and log file in the working
// directory; the engine's tests give it another folder.
std::string workingDirectory();
std::string databasePath(
    const std::string& folder = workingDirectory());  // <folder>/vexalo_desktop.db
std::string storagePath(const std::string& folder = workingDirectory());  // <folder>/storage
std::string logPath(const std::string& folder = workingDirectory());      // <folder>/log.txt
// Where downloads grow until they are whole: inside the storage folder (the
// same file system, so finished files are moved, not copied) but out of reach
// of the file names the server chooses, which all sit two levels deeper.
// <folder>/storage/.partial
std::string partialDownloadsPath(const std::string& folder = workingDirectory());

}  // namespace vexalo::paths
