// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

namespace vexalo {

// Tells log.txt that a screen's query of the store failed, as the engine
// tells its failures: `line`, then "Cause: <why>". The console gets the same.
void logStoreFailure(const std::string& line, const std::exception& error);

// The line of a failed read, such as a corrupted database file gives:
// "The library could not be read: <query>".
inline void logReadFailure(const char* query, const std::exception& error) {
  logStoreFailure(std::string("The library could not be read: ") + query, error);
}

}  // namespace vexalo
