// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program announcing and browsing through a real Avahi
// daemon on a private system bus (Linux, where discovery goes through Avahi).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "../core/test_database.h"
#include "share/library_discovery.h"

using namespace vexalo;
using vexalo::fixture::TempDir;

namespace {

// A system bus and an Avahi daemon of the test's own. Avahi runs as root
// only; a machine where it cannot start skips with the reason. One such
// daemon runs on the machine at a time: a second would find the first's
// PID file and refuse to start, and their announcements would cross on the
// multicast address. Copies of the suite run side by side take turns.
class AvahiDaemon {
 public:
  std::string skipReason;

  AvahiDaemon() {
    turn_ = open("/tmp/vexalo-avahi-test.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (turn_ >= 0) flock(turn_, LOCK_EX);
    if (geteuid() != 0) {
      skipReason = "avahi-daemon runs only as root, and these tests do not";
      return;
    }
    if (std::system("command -v avahi-daemon >/dev/null && command -v dbus-daemon >/dev/null") != 0) {
      skipReason = "avahi-daemon or dbus-daemon is not installed";
      return;
    }
    if (std::system("avahi-daemon --check 2>/dev/null") == 0) {
      skipReason = "the system's own avahi-daemon is running; a second one cannot bind mDNS";
      return;
    }
    const std::string bus = dir_.file("bus");
    std::ofstream(dir_.file("bus.conf"))
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path=" << bus << "</listen>"
           "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
           "<allow send_type=\"method_call\"/><allow send_type=\"signal\"/>"
           "<allow send_type=\"method_return\"/><allow send_type=\"error\"/>"
           "<allow receive_type=\"method_call\"/><allow receive_type=\"signal\"/>"
           "<allow receive_type=\"method_return\"/><allow receive_type=\"error\"/>"
           "</policy></busconfig>\n";
    std::ofstream(dir_.file("avahi.conf"))
        << "[server]\nuse-ipv4=yes\nuse-ipv6=no\nenable-dbus=yes\nratelimit-burst=1000\n"
           "[publish]\npublish-workstation=no\n";
    busAddress_ = "unix:path=" + bus;
    bus_ = spawn({"dbus-daemon", "--nofork", "--config-file=" + dir_.file("bus.conf")}, {});
    if (!waitFor([&] { return std::filesystem::exists(bus); })) {
      skipReason = "the private system bus did not start";
      return;
    }
    startAvahi();
  }

  ~AvahiDaemon() {
    stopAvahi();
    if (bus_ > 0) {
      kill(bus_, SIGTERM);
      waitpid(bus_, nullptr, 0);
    }
    if (turn_ >= 0) close(turn_);
  }

  const std::string& busAddress() const { return busAddress_; }

  void startAvahi() {
    avahi_ = spawn({"avahi-daemon", "--no-drop-root", "--no-chroot", "--no-rlimits", "-f", dir_.file("avahi.conf")},
                   {"DBUS_SYSTEM_BUS_ADDRESS=" + busAddress_});
  }
  void stopAvahi() {
    if (avahi_ <= 0) return;
    kill(avahi_, SIGTERM);
    waitpid(avahi_, nullptr, 0);
    avahi_ = 0;
  }

  static bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

 private:
  pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      const std::string log = dir_.file(argv.front() + ".log");
      freopen(log.c_str(), "w", stdout);
      freopen(log.c_str(), "a", stderr);
      execvp(args[0], args.data());
      _exit(127);
    }
    return pid;
  }

  TempDir dir_;
  std::string busAddress_;
  pid_t bus_ = 0;
  pid_t avahi_ = 0;
  int turn_ = -1;
};

// The libraries a discovery has told of, as they change.
class Listener {
 public:
  LibraryDiscovery::Changed callback() {
    return [this](const std::vector<NeighbourLibrary>& libraries) {
      std::lock_guard lock(mutex_);
      latest_ = libraries;
    };
  }
  std::vector<NeighbourLibrary> latest() {
    std::lock_guard lock(mutex_);
    return latest_;
  }

 private:
  std::mutex mutex_;
  std::vector<NeighbourLibrary> latest_;
};

TEST(LibraryDiscovery, CopiesFindEachOthersLibrariesAndSeeThemChangeAndGo) {
  AvahiDaemon daemon;
  if (!daemon.skipReason.empty()) GTEST_SKIP() << "no Avahi daemon of the test's own: " << daemon.skipReason;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", daemon.busAddress().c_str(), 1);

  Listener heardByA, heardByB;
  LibraryDiscovery a(heardByA.callback());
  LibraryDiscovery b(heardByB.callback());
  ASSERT_TRUE(AvahiDaemon::waitFor([&] { return a.unavailableReason().empty() && b.unavailableReason().empty(); }))
      << a.unavailableReason();
  a.announce({"Classroom 1", 8471, "0.1.0", {"fr", "en"}});

  const auto heardClassroom = [&](const std::vector<std::string>& languages) {
    return AvahiDaemon::waitFor([&] {
      const auto libraries = heardByB.latest();
      return libraries.size() == 1 && libraries.front().name == "Classroom 1" &&
             libraries.front().languages == languages;
    });
  };
  ASSERT_TRUE(heardClassroom({"en", "fr"}));
  const NeighbourLibrary found = b.libraries().at(0);
  EXPECT_EQ(found.version, "0.1.0");
  EXPECT_TRUE(found.address.rfind("http://", 0) == 0 && found.address.size() > 12 &&
              found.address.substr(found.address.size() - 5) == ":8471") << found.address;
  // A copy does not list its own library.
  EXPECT_TRUE(a.libraries().empty());

  // A language completed later is told to the others.
  a.announce({"Classroom 1", 8471, "0.1.0", {"fr", "en", "ar"}});
  EXPECT_TRUE(heardClassroom({"ar", "en", "fr"}));

  // Sharing turned off: the library leaves the others' lists.
  a.withdraw();
  EXPECT_TRUE(AvahiDaemon::waitFor([&] { return heardByB.latest().empty(); }));

  // Without the daemon nothing is listed and the reason is told; once it is
  // back, the announcement comes again.
  a.announce({"Classroom 1", 8471, "0.1.0", {"fr"}});
  ASSERT_TRUE(heardClassroom({"fr"}));
  daemon.stopAvahi();
  EXPECT_TRUE(AvahiDaemon::waitFor([&] { return heardByB.latest().empty() && !b.unavailableReason().empty(); }));
  EXPECT_EQ(b.unavailableReason(), "the Avahi service is not running");
  daemon.startAvahi();
  EXPECT_TRUE(heardClassroom({"fr"}));
}

}  // namespace
