// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery on Windows: the system's DNS-SD service (Windows 10 and later),
// whose callbacks come on threads of the system's own.
#include <winsock2.h>
#include <windows.h>
#include <windns.h>

#include <map>
#include <mutex>
#include <optional>

#include "share/library_discovery.h"

// The status of a request the service goes on with (winerror.h of the
// Windows SDK; MinGW's headers lack it).
#ifndef DNS_REQUEST_PENDING
#define DNS_REQUEST_PENDING 9506L
#endif

namespace vexalo {

namespace {

// Turns UTF-8 into the UTF-16 that the DNS-SD calls take. The first conversion has no buffer and
// only measures; the second fills. Empty text returns early because MultiByteToWideChar fails on a
// length of 0. The length is given, so no terminator is counted: "Lab 1" gives 5 characters.
std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string narrow(const wchar_t* text) {
  if (!text || !*text) return {};
  // A length of -1 makes the size count the terminating zero: "Lab 1" gives 6, the string is made
  // 5 long, and the last zero written lands on the string's own terminator. A failed conversion
  // reports 0 and gives an empty string.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// Lives as long as the program, since the browse request gets a bare pointer into it.
const std::wstring kQueryName = wide(std::string(LibraryDiscovery::kServiceType) + ".local");

// "Lab 1._vexalo._tcp.local" gives "Lab 1".
std::string serviceName(const std::string& instance) {
  // A name without the service type comes back whole.
  const std::size_t end = instance.find("." + std::string(LibraryDiscovery::kServiceType));
  return end == std::string::npos ? instance : instance.substr(0, end);
}

}  // namespace

// Finding a library takes two steps: browsed hears an instance name and asks for a resolve, then
// resolved stores the address under that name in heard and tells the listener. The callbacks get
// this object's bare address as their context, so it must stay in one place while requests are
// open.
struct LibraryDiscovery::Impl {
  Changed changed;
  mutable std::mutex mutex;  // guards what follows
  std::map<std::string, NeighbourLibrary> heard;  // by instance name
  std::string unavailable;
  std::string ownInstance;  // this computer's own, left out of the list
  std::map<std::string, std::wstring> resolving;  // names of the resolves asked

  // The announcement: the instance, its request and its cancel handle live
  // as long as it is registered.
  PDNS_SERVICE_INSTANCE instance = nullptr;
  DNS_SERVICE_REGISTER_REQUEST registration{};
  DNS_SERVICE_CANCEL browseCancel{};
  bool browsing = false;

  // The own entry is left out here and not when it is heard, so one that came in before
  // ownInstance was set disappears too.
  std::vector<NeighbourLibrary> list() const {
    std::lock_guard lock(mutex);
    std::vector<NeighbourLibrary> libraries;
    for (const auto& [name, library] : heard)
      if (name != ownInstance) libraries.push_back(library);
    return libraries;
  }

  // Call with the mutex free: list() locks it, and one thread cannot lock a std::mutex twice.
  void tell() {
    if (changed) changed(list());
  }

  // A refusal by the network arrives here, after DnsServiceRegister has returned. The instance
  // passed in is this callback's to free, whatever the status.
  static void WINAPI registered(DWORD status, PVOID context, PDNS_SERVICE_INSTANCE done) {
    auto* self = static_cast<Impl*>(context);
    if (status != ERROR_SUCCESS) {
      std::lock_guard lock(self->mutex);
      self->unavailable = "the announcement was refused (error " + std::to_string(status) + ")";
    }
    if (done) DnsServiceFreeInstance(done);
  }

  static void WINAPI resolved(DWORD status, PVOID context, PDNS_SERVICE_INSTANCE found) {
    auto* self = static_cast<Impl*>(context);
    // A resolve that fails or brings no IPv4 address leaves an earlier entry as it was.
    if (status == ERROR_SUCCESS && found && found->ip4Address) {
      const std::string instance = narrow(found->pszInstanceName);
      NeighbourLibrary library;
      library.name = serviceName(instance);
      const IP4_ADDRESS ip = *found->ip4Address;  // network order
      const auto* bytes = reinterpret_cast<const unsigned char*>(&ip);
      library.address = "http://" + std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
                        std::to_string(bytes[2]) + "." + std::to_string(bytes[3]) + ":" +
                        std::to_string(found->wPort);
      std::vector<std::string> entries;
      // Joins each pair back into one "key=value" entry; a null value gives "key=", since narrow
      // turns null into empty text.
      for (DWORD i = 0; i < found->dwPropertyCount; ++i)
        entries.push_back(narrow(found->keys[i]) + "=" + narrow(found->values[i]));
      readAnnouncementTxt(entries, library);
      {
        std::lock_guard lock(self->mutex);
        // Assigning, not inserting, lets a later resolve of the same name replace the address and
        // the record.
        self->heard[instance] = std::move(library);
      }
      self->tell();
    }
    if (found) DnsServiceFreeInstance(found);
  }

  static void WINAPI browsed(DWORD status, PVOID context, PDNS_RECORD records) {
    auto* self = static_cast<Impl*>(context);
    if (status != ERROR_SUCCESS) {
      {
        std::lock_guard lock(self->mutex);
        self->unavailable = "browsing the network failed (error " + std::to_string(status) + ")";
      }
      if (records) DnsRecordListFree(records, DnsFreeRecordList);
      return;
    }
    bool removed = false;
    // The service API speaks UTF-16 whatever the build's character set: its
    // records are the wide kind.
    for (auto* record = reinterpret_cast<PDNS_RECORDW>(records); record; record = record->pNext) {
      if (record->wType != DNS_TYPE_PTR || !record->Data.PTR.pNameHost) continue;
      const std::string instance = narrow(record->Data.PTR.pNameHost);
      if (record->dwTtl == 0) {
        // A goodbye: the library left the network.
        std::lock_guard lock(self->mutex);
        // The erase stands first so that it runs for each goodbye: with "removed ||" in front, a
        // second library leaving in the same list would stay in heard.
        removed = self->heard.erase(instance) > 0 || removed;
        continue;
      }
      // Its address, port and record come from a resolve of its own, whose
      // name is kept for as long as the discovery lives (the system may read
      // it after the call returns).
      std::wstring* name = nullptr;
      {
        std::lock_guard lock(self->mutex);
        // A std::map leaves its elements in place when others are added, so the pointer outlasts
        // the lock.
        name = &self->resolving[instance];
        *name = record->Data.PTR.pNameHost;
      }
      DNS_SERVICE_RESOLVE_REQUEST resolve{};
      resolve.Version = DNS_QUERY_REQUEST_VERSION1;
      resolve.InterfaceIndex = 0;
      resolve.QueryName = name->data();
      resolve.pResolveCompletionCallback = &Impl::resolved;
      resolve.pQueryContext = self;
      DNS_SERVICE_CANCEL cancel{};
      DnsServiceResolve(&resolve, &cancel);
    }
    if (records) DnsRecordListFree(records, DnsFreeRecordList);
    // Told once for the whole list, with the lock released. New names are not told here: resolved
    // does that once they have an address.
    if (removed) self->tell();
  }

  void deregister() {
    // Nothing is registered, or it was withdrawn already, so announce, withdraw and the destructor
    // can each call this without asking first.
    if (!instance) return;
    DnsServiceDeRegister(&registration, nullptr);
    DnsServiceFreeInstance(instance);
    instance = nullptr;
  }
};

LibraryDiscovery::LibraryDiscovery(Changed changed) : impl_(std::make_unique<Impl>()) {
  impl_->changed = std::move(changed);
  DNS_SERVICE_BROWSE_REQUEST browse{};
  browse.Version = DNS_QUERY_REQUEST_VERSION1;
  browse.InterfaceIndex = 0;
  browse.QueryName = kQueryName.c_str();
  browse.pBrowseCallback = &Impl::browsed;
  browse.pQueryContext = impl_.get();
  const DNS_STATUS status = DnsServiceBrowse(&browse, &impl_->browseCancel);
  // Pending is the answer of a browse that started; the destructor cancels only such a one.
  impl_->browsing = status == DNS_REQUEST_PENDING;
  if (!impl_->browsing)
    impl_->unavailable = "the DNS-SD service of Windows did not start (error " + std::to_string(status) + ")";
}

LibraryDiscovery::~LibraryDiscovery() {
  if (impl_->browsing) DnsServiceBrowseCancel(&impl_->browseCancel);
  impl_->deregister();
}

std::string LibraryDiscovery::unavailableReason() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->unavailable;
}

void LibraryDiscovery::announce(const LibraryAnnouncement& announcement) {
  // A changed record is announced afresh: the API has no update of the TXT.
  impl_->deregister();
  const std::string name = announcement.computerName.empty() ? "Vexalo" : announcement.computerName;
  const std::wstring instanceName = wide(name + "." + kServiceType + ".local");
  char host[256] = {};
  gethostname(host, sizeof host);
  const std::wstring hostName = wide(std::string(host) + ".local");
  std::vector<std::wstring> keys, values;
  for (const std::string& entry : announcementTxt(announcement)) {
    // Only the first '=' splits: "a=b=c" gives the key "a" and the value "b=c". An entry without
    // one becomes a key with an empty value.
    const std::size_t equals = entry.find('=');
    keys.push_back(wide(entry.substr(0, equals)));
    values.push_back(wide(equals == std::string::npos ? "" : entry.substr(equals + 1)));
  }
  // The pointers are taken once keys and values are complete: a vector that grows moves its
  // strings, and the characters of a short string move with it.
  std::vector<PCWSTR> keyTexts, valueTexts;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keyTexts.push_back(keys[i].c_str());
    valueTexts.push_back(values[i].c_str());
  }
  impl_->instance = DnsServiceConstructInstance(
      instanceName.c_str(), hostName.c_str(), nullptr, nullptr, static_cast<WORD>(announcement.port),
      0, 0, static_cast<DWORD>(keyTexts.size()), keyTexts.data(), valueTexts.data());
  if (!impl_->instance) return;
  {
    std::lock_guard lock(impl_->mutex);
    // The same text as instanceName but in UTF-8, as the keys of heard are. It is set before
    // registering, so that the own announcement is left out from the first time it is heard.
    impl_->ownInstance = name + "." + kServiceType + ".local";
  }
  impl_->registration = {};
  impl_->registration.Version = DNS_QUERY_REQUEST_VERSION1;
  impl_->registration.InterfaceIndex = 0;
  impl_->registration.pServiceInstance = impl_->instance;
  impl_->registration.pRegisterCompletionCallback = &Impl::registered;
  impl_->registration.pQueryContext = impl_.get();
  impl_->registration.unicastEnabled = FALSE;
  if (DnsServiceRegister(&impl_->registration, nullptr) != DNS_REQUEST_PENDING) {
    std::lock_guard lock(impl_->mutex);
    impl_->unavailable = "the announcement could not be made";
  }
}

void LibraryDiscovery::withdraw() { impl_->deregister(); }

std::vector<NeighbourLibrary> LibraryDiscovery::libraries() const { return impl_->list(); }

}  // namespace vexalo
