#pragma once

#include <string>

namespace vexalo::paths {

// The program keeps its database, storage folder and log file in the working
// directory; the engine's tests give it another folder.
std::string workingDirectory();
std::string databasePath(const std::string& folder = workingDirectory());  // <folder>/vexalo_desktop.db
std::string storagePath(const std::string& folder = workingDirectory());   // <folder>/storage
std::string logPath(const std::string& folder = workingDirectory());       // <folder>/log.txt

}  // namespace vexalo::paths
