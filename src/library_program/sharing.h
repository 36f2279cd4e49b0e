// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "reader/manage_site.h"
#include "server/server.h"
#include "share/library_share.h"

namespace vexalo::library_program {

// The program's one server: the reader and the owner's pages on 127.0.0.1,
// or on every interface while the person shares the library on the local
// network. Switching serves again on the same port.
class Sharing {
 public:
  using Pages = std::function<std::optional<server::Answer>(const server::Request&)>;

  Sharing(std::string folder, int port);
  ~Sharing();

  // Serves; the port. Throws std::runtime_error when the port cannot be had.
  // When the local network cannot be served, this computer still is.
  int start(bool localNetwork, Pages pages);
  // From a thread that is not the server's (it waits for the server's
  // threads to end).
  void switchTo(bool localNetwork);
  void stop();
  reader::ManageSite::Sharing state() const;

 private:
  std::unique_ptr<LibraryShare> serve(bool localNetwork);
  void setState(reader::ManageSite::Sharing state);
  // The state while the local network is served: the address to give.
  static reader::ManageSite::Sharing sharedAt(int port);

  const std::string folder_;
  const int port_;
  Pages pages_;
  // Held while the server stops and starts; the state has its own, so that
  // the pages asking for it never wait on a server that waits on them.
  std::mutex switchMutex_;
  std::unique_ptr<LibraryShare> share_;
  mutable std::mutex stateMutex_;
  reader::ManageSite::Sharing state_;
};

}  // namespace vexalo::library_program
