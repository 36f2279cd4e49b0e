// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridges/store_failure.h"

#include <QDebug>

#include "utils/log.h"
#include "utils/paths.h"

namespace vexalo {

void logStoreFailure(const std::string& line, const std::exception& error) {
  qWarning("%s (%s)", line.c_str(), error.what());
  // Opened for the moment: failures are rare, and their lines go to the
  // log of the working directory of that moment.
  LogFile log(paths::logPath());
  log.write(line);
  log.write(std::string("Cause: ") + error.what());
}

}  // namespace vexalo
