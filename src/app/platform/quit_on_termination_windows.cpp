// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "quit_on_termination.h"

namespace vexalo {

namespace {

// Runs on a thread of the system's own: the quit is posted to the UI thread.
BOOL WINAPI onConsoleControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  if (auto* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  return TRUE;
}

}  // namespace

void quitOnTermination(QCoreApplication&) { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

}  // namespace vexalo
