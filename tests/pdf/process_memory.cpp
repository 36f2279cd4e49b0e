// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_memory.h"

#include <QByteArray>
#include <QFile>

namespace vexalo::testing {

namespace {

// Reads this process's memory figures from Linux's /proc/self/status, where a line holds a field
// name and a size in kB: "VmRSS: 20480 kB" gives 20.0. The two readers differ only in the field
// they pass, colon included, and resetPeakResident restarts the VmHWM figure.
double statusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return -1;
}

}  // namespace

double residentMegabytes() { return statusMegabytes("VmRSS:"); }

double peakResidentMegabytes() { return statusMegabytes("VmHWM:"); }

bool resetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace vexalo::testing
