#pragma once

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
// Waits until the program is asked to end (SIGINT or SIGTERM; on Windows,
// "Quit" of its icon or the end of the session).
void waitForTheEnd();
// Ends waitForTheEnd() from any thread (the browser's "Stop the program").
void askToEnd();

}  // namespace vexalo::library_program::platform
