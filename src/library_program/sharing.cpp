// SPDX-License-Identifier: GPL-3.0-or-later
#include "sharing.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform.h"
#include "share/local_address.h"
#include "utils/log.h"
#include "utils/paths.h"

namespace vexalo::library_program {

Sharing::Sharing(std::string folder, int port) : folder_(std::move(folder)), port_(port) {}

Sharing::~Sharing() { stop(); }

// Uses pages_, so start must have set it. When the new server's start throws, that server is freed
// here and share_ is left unchanged.
std::unique_ptr<LibraryShare> Sharing::serve(bool localNetwork) {
  LibraryShare::Options options;
  options.workingDirectory = folder_;
  options.port = port_;
  options.host = localNetwork ? "0.0.0.0" : "127.0.0.1";
  options.name = platform::computerName();
  options.version = VEXALO_VERSION;
  options.program = licences::kLibraryProgram;
  options.ownerPages = pages_;
  options.readerFiles = LibraryShare::defaultReaderFiles(platform::programFolder());
  options.log = readerLog(folder_);
  auto share = std::make_unique<LibraryShare>(std::move(options));
  share->start();
  return share;
}

reader::ManageSite::Sharing Sharing::sharedAt(int port) {
  return {true, "http://" + localNetworkAddress() + ":" + std::to_string(port), {}};
}

void Sharing::setState(reader::ManageSite::Sharing state) {
  std::lock_guard lock(stateMutex_);
  state_ = std::move(state);
}

int Sharing::start(bool localNetwork, Pages pages) {
  pages_ = std::move(pages);
  std::lock_guard lock(switchMutex_);
  if (localNetwork) {
    try {
      share_ = serve(true);
      setState(sharedAt(share_->port()));
      return share_->port();
    } catch (const std::exception& e) {
      // This computer's browser still reads and manages the library.
      setState({false, {}, e.what()});
    }
  }
  share_ = serve(false);
  return share_->port();
}

void Sharing::switchTo(bool localNetwork) {
  // The page that asked gets its answer (and the page it is sent on to)
  // from the server that is about to stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::lock_guard lock(switchMutex_);
  if (!share_ || state().on == localNetwork) return;
  // Old and new server use the same port_, so the old one has to be gone before the new one
  // starts.
  share_->stop();
  share_.reset();
  try {
    share_ = serve(localNetwork);
    setState(localNetwork ? sharedAt(share_->port()) : reader::ManageSite::Sharing{});
  } catch (const std::exception& e) {
    setState({false, {}, e.what()});
    LogFile(paths::logPath(folder_)).write(std::string("LIBRARY PROGRAM CANNOT SHARE: ") + e.what());
    // Back on this computer alone: never without a server.
    try {
      share_ = serve(false);
    } catch (const std::exception& again) {
      LogFile(paths::logPath(folder_))
          .write(std::string("LIBRARY PROGRAM CANNOT SERVE: ") + again.what());
      platform::askToEnd();
    }
  }
}

void Sharing::stop() {
  std::lock_guard lock(switchMutex_);
  // The share is stopped but kept, so a second call, such as the destructor's after an explicit
  // stop(), reaches the share's stop again.
  if (share_) share_->stop();
}

reader::ManageSite::Sharing Sharing::state() const {
  std::lock_guard lock(stateMutex_);
  return state_;
}

}  // namespace vexalo::library_program
