// SPDX-License-Identifier: GPL-3.0-or-later
// The library program on Linux: the XDG data folder, xdg-open, and the end on
// SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>

#include "platform.h"
#include "utils/data_folder.h"

extern char** environ;

namespace vexalo::library_program::platform {

namespace {

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<std::string> dataFolder(std::string& why) {
  const std::string folder = perUserDataFolder(environment("XDG_DATA_HOME"), environment("HOME"),
                                               VEXALO_APP_ID);
  if (folder.empty()) {
    why = "neither XDG_DATA_HOME nor HOME names an absolute folder";
    return std::nullopt;
  }
  return folder;
}

std::string computerName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

std::string programFolder() {
  std::array<char, PATH_MAX> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  std::string program(path.data(), static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/'));
}

bool openBrowser(const std::string& url) {
  // xdg-open may wait for the browser; a child of its own that is not waited
  // for would linger as a zombie, so the grandchild runs it.
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    pid_t opener = 0;
    char* const arguments[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    const int started = ::posix_spawnp(&opener, "xdg-open", nullptr, nullptr, arguments, environ);
    ::_exit(started == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

sigset_t endSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// Blocked in every thread, before any is started, so that sigwait alone
// receives them.
const bool blocked = [] {
  const sigset_t signals = endSignals();
  return pthread_sigmask(SIG_BLOCK, &signals, nullptr) == 0;
}();

}  // namespace

void useStartingConsole() {}

void tellProblem(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

// On Linux the program stays in its terminal or its service; nothing shows.
void waitForTheEnd(const Presence&) {
  (void)blocked;
  const sigset_t signals = endSignals();
  int received = 0;
  sigwait(&signals, &received);
}

void askToEnd() { ::kill(::getpid(), SIGTERM); }

}  // namespace vexalo::library_program::platform
