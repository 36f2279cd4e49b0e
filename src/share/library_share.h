// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "about/licences.h"
#include "server/server.h"

namespace vexalo {

// Serves the library of a working folder on the local network: to other
// copies of the program in the content server's protocol (another copy whose
// server address is this one downloads from it as from the content server),
// and to any browser as pages to read. Read-only; only peers of the local
// network are answered, each with a few connections at most; the server runs
// on threads of its own.
class LibraryShare {
 public:
  static constexpr int kDefaultPort = 8471;
  struct Options {
    // Where the library's database and storage folder are.
    std::string workingDirectory;
    // 0: any free port.
    int port = kDefaultPort;
    // Every interface by default; tests give the loopback.
    std::string host = "0.0.0.0";
    std::size_t connectionsPerPeer = 8;
    // How the library names itself to a copy that asks before using it (the
    // computer's name) and the program's version.
    std::string name;
    std::string version;
    // The browser reader's own files (style, script, fonts, PDF.js); empty:
    // where the build or the installation put them.
    std::string readerFiles;
    // A line for the log file, when a page cannot be made.
    std::function<void(const std::string&)> log;
    // Pages served before the reader's (the owner's, in the library program).
    std::function<std::optional<server::Answer>(const server::Request&)> ownerPages;
    // The program that serves, whose licence and parts the About page lists.
    licences::Program program = licences::kDesktop;
    // Called once on each thread that serves peers, before its first answer:
    // the program lowers their priority there, so that a room downloading
    // at full speed leaves the window's threads the processor first.
    std::function<void()> servingThreadStarted;
  };

  explicit LibraryShare(Options options);
  ~LibraryShare();
  LibraryShare(const LibraryShare&) = delete;
  LibraryShare& operator=(const LibraryShare&) = delete;

  // Starts serving; the port. Throws std::runtime_error when the port cannot
  // be had or the folder holds no library.
  int start();
  void stop();
  bool running() const;
  int port() const;
  // Where the browser reader's files are when the options name none: beside
  // the program once installed, in the build folder otherwise.
  static std::string defaultReaderFiles(const std::string& programFolder);

  // The languages the shared library holds completed (none while stopped),
  // as it tells the local network.
  std::vector<std::string> heldLanguages() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes the lines of a share's pages to the log file of `workingDirectory`.
std::function<void(const std::string&)> readerLog(const std::string& workingDirectory);

}  // namespace vexalo
