#pragma once

#include <string>

namespace vexalo::paths {

// The program keeps its database, storage folder and log file in the working
// directory.
std::string workingDirectory();
std::string databasePath();  // <cwd>/vexalo_desktop.db
std::string storagePath();   // <cwd>/storage
std::string logPath();       // <cwd>/log.txt

// Resolves a stored path ("/storage/...") against the working directory by
// dropping its leading "/".
std::string resolveStoredPath(const std::string& storedPath);

}  // namespace vexalo::paths
