// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery on Linux: the Avahi daemon, through its client library, on a
// poll thread of Avahi's own.
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "share/library_discovery.h"

namespace vexalo {

namespace {

// What a person is told when the Avahi service cannot be used.
constexpr const char* kAvahiNotRunning = "the Avahi service is not running";

std::string plainReason(int error) {
  if (error == AVAHI_ERR_NO_DAEMON) return kAvahiNotRunning;
  return std::string("the Avahi service answered: ") + avahi_strerror(error);
}

}  // namespace

struct LibraryDiscovery::Impl {
  // One announcement heard on one interface and protocol; a library is
  // heard once per interface it is reached on.
  using Heard = std::tuple<std::string, AvahiIfIndex, AvahiProtocol>;

  Changed changed;
  AvahiThreadedPoll* poll = nullptr;
  AvahiClient* client = nullptr;
  AvahiEntryGroup* group = nullptr;
  AvahiServiceBrowser* browser = nullptr;
  // The name under which this computer's library is announced; a collision
  // with another computer's moves it to "name #2", ...
  std::string serviceName;
  // The port of the announcement in the group; 0 when none is.
  int announcedPort = 0;
  // Resolvers stay to follow their library's changes (a new TXT record).
  std::map<Heard, AvahiServiceResolver*> resolvers;

  mutable std::mutex mutex;  // guards what follows
  std::optional<LibraryAnnouncement> announcement;
  std::map<Heard, NeighbourLibrary> heard;
  std::string unavailable;

  // Called on the poll thread, or with the poll locked.
  void setUnavailable(std::string reason) {
    std::lock_guard lock(mutex);
    unavailable = std::move(reason);
  }

  std::vector<NeighbourLibrary> list() const {
    std::lock_guard lock(mutex);
    // One entry per library (its service name), heard on every interface
    // that reaches it: the loopback's address only when no other does.
    std::map<std::string, NeighbourLibrary> byName;
    const auto loopback = [](const NeighbourLibrary& library) {
      return library.address.rfind("http://127.", 0) == 0;
    };
    for (const auto& [key, library] : heard) {
      const auto found = byName.find(std::get<0>(key));
      if (found == byName.end() || (loopback(found->second) && !loopback(library)))
        byName[std::get<0>(key)] = library;
    }
    std::vector<NeighbourLibrary> libraries;
    for (auto& [name, library] : byName) libraries.push_back(std::move(library));
    return libraries;
  }

  void tell() {
    if (changed) changed(list());
  }

  void publish() {
    if (!client || avahi_client_get_state(client) != AVAHI_CLIENT_S_RUNNING) return;
    std::optional<LibraryAnnouncement> wanted;
    {
      std::lock_guard lock(mutex);
      wanted = announcement;
    }
    if (!wanted) {
      if (group) avahi_entry_group_reset(group);
      announcedPort = 0;
      return;
    }
    if (!group) group = avahi_entry_group_new(client, &Impl::groupChanged, this);
    if (!group) {
      setUnavailable(plainReason(avahi_client_errno(client)));
      return;
    }
    if (serviceName.empty()) serviceName = wanted->computerName.empty() ? "Vexalo" : wanted->computerName;
    AvahiStringList* txt = nullptr;
    for (const std::string& entry : announcementTxt(*wanted))
      txt = avahi_string_list_add(txt, entry.c_str());
    if (announcedPort == wanted->port) {
      // Only the record changed (a language completed): the others' resolvers
      // hear the new one.
      const int error = avahi_entry_group_update_service_txt_strlst(
          group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), serviceName.c_str(),
          kServiceType, nullptr, txt);
      avahi_string_list_free(txt);
      if (error != 0) setUnavailable(plainReason(error));
      return;
    }
    avahi_entry_group_reset(group);
    announcedPort = 0;
    int error = avahi_entry_group_add_service_strlst(
        group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), serviceName.c_str(),
        kServiceType, nullptr, nullptr, static_cast<uint16_t>(wanted->port), txt);
    avahi_string_list_free(txt);
    if (error == AVAHI_ERR_COLLISION) {
      rename();
      return;
    }
    if (error == 0) error = avahi_entry_group_commit(group);
    if (error == 0) announcedPort = wanted->port;
    else setUnavailable(plainReason(error));
  }

  void rename() {
    announcedPort = 0;
    char* alternative = avahi_alternative_service_name(serviceName.c_str());
    serviceName = alternative;
    avahi_free(alternative);
    publish();
  }

  static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data) {
    auto* self = static_cast<Impl*>(data);
    self->group = group;
    if (state == AVAHI_ENTRY_GROUP_COLLISION) self->rename();
  }

  void browse() {
    if (browser) return;
    browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, kServiceType,
                                        nullptr, AvahiLookupFlags(0), &Impl::browsed, this);
    if (!browser) setUnavailable(plainReason(avahi_client_errno(client)));
  }

  static void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                      AvahiBrowserEvent event, const char* name, const char* type,
                      const char* domain, AvahiLookupResultFlags flags, void* data) {
    auto* self = static_cast<Impl*>(data);
    if (event == AVAHI_BROWSER_NEW) {
      // This computer's own library is not a neighbour.
      if (flags & AVAHI_LOOKUP_RESULT_OUR_OWN) return;
      const Heard key{name, interface, protocol};
      if (self->resolvers.count(key)) return;
      if (AvahiServiceResolver* resolver = avahi_service_resolver_new(
              self->client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
              AvahiLookupFlags(0), &Impl::resolved, self))
        self->resolvers[key] = resolver;
    } else if (event == AVAHI_BROWSER_REMOVE) {
      const Heard key{name, interface, protocol};
      if (const auto found = self->resolvers.find(key); found != self->resolvers.end()) {
        avahi_service_resolver_free(found->second);
        self->resolvers.erase(found);
      }
      {
        std::lock_guard lock(self->mutex);
        self->heard.erase(key);
      }
      self->tell();
    }
  }

  static void resolved(AvahiServiceResolver*, AvahiIfIndex interface,
                       AvahiProtocol protocol, AvahiResolverEvent event, const char* name,
                       const char*, const char*, const char*, const AvahiAddress* address,
                       uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags flags,
                       void* data) {
    auto* self = static_cast<Impl*>(data);
    if (event == AVAHI_RESOLVER_FOUND && address && !(flags & AVAHI_LOOKUP_RESULT_OUR_OWN)) {
      char text[AVAHI_ADDRESS_STR_MAX];
      avahi_address_snprint(text, sizeof text, address);
      NeighbourLibrary library;
      library.name = name;
      library.address = "http://" + std::string(text) + ":" + std::to_string(port);
      std::vector<std::string> entries;
      for (AvahiStringList* entry = txt; entry; entry = avahi_string_list_get_next(entry))
        entries.emplace_back(reinterpret_cast<const char*>(avahi_string_list_get_text(entry)),
                             avahi_string_list_get_size(entry));
      readAnnouncementTxt(entries, library);
      // The service's own name keys the list; the TXT's name is shown.
      {
        std::lock_guard lock(self->mutex);
        self->heard[Heard{name, interface, protocol}] = std::move(library);
      }
      self->tell();
    }
  }

  static void clientChanged(AvahiClient* client, AvahiClientState state, void* data) {
    auto* self = static_cast<Impl*>(data);
    self->client = client;
    switch (state) {
      case AVAHI_CLIENT_S_RUNNING:
        self->setUnavailable({});
        self->browse();
        self->publish();
        break;
      case AVAHI_CLIENT_S_COLLISION:
      case AVAHI_CLIENT_S_REGISTERING:
        // The host's own name is being settled: announce again after.
        if (self->group) avahi_entry_group_reset(self->group);
        break;
      case AVAHI_CLIENT_FAILURE:
      case AVAHI_CLIENT_CONNECTING: {
        // The daemon went away (or is not there yet): what was heard is
        // gone with it; the client waits for its return.
        self->setUnavailable(kAvahiNotRunning);
        bool hadAny = false;
        {
          std::lock_guard lock(self->mutex);
          hadAny = !self->heard.empty();
          self->heard.clear();
        }
        for (auto& [key, resolver] : self->resolvers) avahi_service_resolver_free(resolver);
        self->resolvers.clear();
        if (self->browser) avahi_service_browser_free(self->browser);
        self->browser = nullptr;
        if (self->group) avahi_entry_group_free(self->group);
        self->group = nullptr;
        self->announcedPort = 0;
        if (hadAny) self->tell();
        if (state == AVAHI_CLIENT_FAILURE) {
          // Started again, waiting for the daemon.
          avahi_client_free(client);
          self->client = nullptr;
          int error = 0;
          self->client = avahi_client_new(avahi_threaded_poll_get(self->poll), AVAHI_CLIENT_NO_FAIL,
                                          &Impl::clientChanged, self, &error);
        }
        break;
      }
    }
  }
};

LibraryDiscovery::LibraryDiscovery(Changed changed) : impl_(std::make_unique<Impl>()) {
  impl_->changed = std::move(changed);
  impl_->poll = avahi_threaded_poll_new();
  if (!impl_->poll) {
    impl_->unavailable = "no poll thread for Avahi";
    return;
  }
  int error = 0;
  // NO_FAIL: without the daemon the client waits for it rather than failing.
  avahi_threaded_poll_lock(impl_->poll);
  impl_->client = avahi_client_new(avahi_threaded_poll_get(impl_->poll), AVAHI_CLIENT_NO_FAIL,
                                   &Impl::clientChanged, impl_.get(), &error);
  avahi_threaded_poll_unlock(impl_->poll);
  if (!impl_->client) impl_->unavailable = plainReason(error);
  avahi_threaded_poll_start(impl_->poll);
}

LibraryDiscovery::~LibraryDiscovery() {
  if (!impl_->poll) return;
  avahi_threaded_poll_stop(impl_->poll);
  // Freeing the client frees its browser, resolvers and groups.
  if (impl_->client) avahi_client_free(impl_->client);
  avahi_threaded_poll_free(impl_->poll);
}

std::string LibraryDiscovery::unavailableReason() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->unavailable;
}

void LibraryDiscovery::announce(const LibraryAnnouncement& announcement) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->announcement = announcement;
  }
  if (!impl_->poll) return;
  avahi_threaded_poll_lock(impl_->poll);
  impl_->publish();
  avahi_threaded_poll_unlock(impl_->poll);
}

void LibraryDiscovery::withdraw() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->announcement.reset();
  }
  if (!impl_->poll) return;
  avahi_threaded_poll_lock(impl_->poll);
  impl_->publish();
  avahi_threaded_poll_unlock(impl_->poll);
}

std::vector<NeighbourLibrary> LibraryDiscovery::libraries() const { return impl_->list(); }

}  // namespace vexalo
