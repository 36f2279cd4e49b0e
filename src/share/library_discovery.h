// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexalo {

// A library that another computer shares on the local network, as its
// announcement tells.
struct NeighbourLibrary {
  std::string name;     // the service's name: the sharing computer's
  std::string address;  // "http://192.168.1.5:8471"
  std::string version;  // of the program that shares it
  std::vector<std::string> languages;  // abr of each language it holds
  bool operator==(const NeighbourLibrary&) const = default;
};

// What this computer announces of the library it shares.
struct LibraryAnnouncement {
  std::string computerName;
  int port = 0;
  std::string version;
  std::vector<std::string> languages;
};

// The TXT record of an announcement ("name=…", "version=…", "languages=…"):
// entries of at most 255 bytes each, a long list of languages continued in
// "languages2=…", "languages3=…".
std::vector<std::string> announcementTxt(const LibraryAnnouncement& announcement);
// Reads such a record back into `library` (name, version, languages); what
// it does not know is left alone.
void readAnnouncementTxt(const std::vector<std::string>& entries, NeighbourLibrary& library);

// Announces the library this computer shares and lists those of the others,
// with DNS-SD (service type "_vexalo._tcp"): Avahi on Linux, the system's
// DNS-SD service on Windows. Each system has its own source file; this
// interface is all the rest of the program sees. Works on a thread of its
// own; `changed` is called there, with the whole list, whenever it changes.
class LibraryDiscovery {
 public:
  static constexpr const char* kServiceType = "_vexalo._tcp";
  using Changed = std::function<void(const std::vector<NeighbourLibrary>&)>;

  explicit LibraryDiscovery(Changed changed);
  ~LibraryDiscovery();
  LibraryDiscovery(const LibraryDiscovery&) = delete;
  LibraryDiscovery& operator=(const LibraryDiscovery&) = delete;

  // Empty while the system's DNS-SD service is there; why not otherwise
  // ("the Avahi daemon is not running"): no library is found or announced
  // meanwhile, and the lists come once it is back.
  std::string unavailableReason() const;
  // Announces (or replaces) this computer's library; withdraw() ends it.
  void announce(const LibraryAnnouncement& announcement);
  void withdraw();
  // The libraries of other computers, by name.
  std::vector<NeighbourLibrary> libraries() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexalo
