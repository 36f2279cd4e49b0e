// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace vexalo {

// Turns the system's polite requests to end the program (SIGTERM, SIGINT and
// SIGHUP on Linux; Ctrl+C and Ctrl+Break on a Windows console) into an
// ordinary quit of `app`, so that what runs on the way out (the window's
// place, the engine's shutdown) runs for them too. Each platform has its own
// source file. Call once, after the application exists.
void quitOnTermination(QCoreApplication& app);

}  // namespace vexalo
