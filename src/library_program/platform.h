// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

// What the library program asks of the system, one file per system:
// platform_posix.cpp, platform_windows.cpp.
namespace vexalo::library_program::platform {

// Where the library lives when --here is not given: the per-user data folder
// (UTF-8); none, with `why`, when the system names none.
std::optional<std::string> dataFolder(std::string& why);
// The folder of the running program (UTF-8), where its reader files are
// looked for.
std::string programFolder();
// This computer's name, as a library on the local network names itself.
std::string computerName();
// Opens `url` in the person's default browser, without waiting for it.
bool openBrowser(const std::string& url);
// How the program shows itself while it runs: on Windows, an icon in the
// notification area whose menu opens the library or ends the program.
struct Presence {
  std::function<void()> openLibrary;
  // The menu's words in the language the person chose, asked each time the
  // menu opens: "Open the library", "Quit", and the icon's name.
  struct Words {
    std::string open;
    std::string quit;
    std::string name;
  };
  std::function<Words()> words;
};
// Says why the program cannot go on: on its error output, or, on Windows
// when it has none (started from the Start menu), in a message box.
void tellProblem(const std::string& message);
// Writes --help and the like to the console the program was started from
// (on Windows the program has no console of its own).
void useStartingConsole();
// Waits until the program is asked to end (SIGINT or SIGTERM; on Windows,
// "Quit" in its icon's menu, Ctrl+C in a console, or the end of the session).
void waitForTheEnd(const Presence& presence);
// Ends waitForTheEnd() from any thread (the browser's "Stop the program").
void askToEnd();

}  // namespace vexalo::library_program::platform
