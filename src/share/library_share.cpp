// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/library_share.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#ifdef VEXALO_WITH_READER
#include "reader/reader_site.h"
#endif
#include "share/library_catalog.h"
#include "share/library_probe.h"
#include "share/peer_address.h"
#include "server/catalog.h"
#include "server/disk_file.h"
#include "server/server.h"
#include "utils/log.h"
#include "utils/paths.h"

namespace vexalo {

namespace fs = std::filesystem;
namespace cs = server;

namespace {

// The library's catalog in the terms of the content server.
class SharedCatalog final : public cs::Catalog {
 public:
  SharedCatalog(const std::string& databasePath, const std::string& storagePath, std::string name,
                std::string version)
      : library_(databasePath, storagePath), name_(std::move(name)), version_(std::move(version)) {}

  std::string prioritiesJson() const override { return library_.prioritiesJson(); }
  std::string contentTypesJson() const override { return library_.contentTypesJson(); }
  std::string languagesJson() const override { return library_.languagesJson(); }

  cs::ContentSlice contents(const cs::ContentQuery& query, std::size_t offset,
                            std::size_t count) const override {
    const auto page = library_.contents(query.language, query.muslim, offset, count);
    // No page from the library becomes an empty slice here; offers is what tells "not held" from
    // "held but empty".
    if (!page) return {};
    return {page->items, page->total, page->heldAsOf};
  }

  // Updates are the content server's: a library knows no dates of change.
  bool offers(const cs::ContentQuery& query) const override {
    // Asks for zero items, because only whether a page comes back matters, not what is in it.
    return !query.updatedAfter && library_.contents(query.language, query.muslim, 0, 0).has_value();
  }

  bool takesAddressesAsSent() const override { return true; }

  std::optional<std::string> aboutJson() const override {
    // The languages are asked of the library at each call, so one completed while the share runs
    // can appear without a restart.
    return libraryAboutJson({name_, version_, library_.heldLanguages()});
  }

  const LibraryCatalog& library() const { return library_; }

  cs::FileResult file(const std::string& relativePath) const override {
    // A path the library does not give and a file that cannot be opened end the same way, as
    // missing, so the peer cannot tell which it was.
    const auto path = library_.filePath(relativePath);
    if (!path) return {cs::FileLookup::missing, std::nullopt};
    auto file = cs::openDiskFile(*path);
    if (!file) return {cs::FileLookup::missing, std::nullopt};
    return {cs::FileLookup::found, std::move(file)};
  }

 private:
  LibraryCatalog library_;
  std::string name_;
  std::string version_;
};

}  // namespace

// The server exists exactly while the share is started: start, port and heldLanguages take their
// stopped or running answer from these pointers. The catalog is held here as well as by the
// server, so that heldLanguages can read it directly.
struct LibraryShare::Impl {
  Options options;
  std::shared_ptr<const SharedCatalog> catalog;
#ifdef VEXALO_WITH_READER
  std::shared_ptr<const reader::ReaderSite> site;
#endif
  std::unique_ptr<cs::Server> server;
};

LibraryShare::LibraryShare(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

LibraryShare::~LibraryShare() { stop(); }

int LibraryShare::start() {
  // A second start changes nothing and gives the port already in use.
  if (impl_->server) return impl_->server->port();
  const std::string& folder = impl_->options.workingDirectory;
  const std::string database = paths::databasePath(folder);
  std::error_code ec;
  // With an error code, a folder that cannot be read counts as one without a library, instead of
  // throwing a filesystem_error.
  if (!fs::is_regular_file(paths::fromUtf8(database), ec))
    throw std::runtime_error("no library in " + folder);
  cs::Options server;
  server.host = impl_->options.host;
  server.port = impl_->options.port;
  auto catalog = std::make_shared<const SharedCatalog>(database, paths::storagePath(folder),
                                                       impl_->options.name, impl_->options.version);
  server.catalog = catalog;
#ifdef VEXALO_WITH_READER
  auto site = std::make_shared<const reader::ReaderSite>(reader::ReaderSite::Options{
      database, paths::storagePath(folder),
      impl_->options.readerFiles.empty() ? defaultReaderFiles({}) : impl_->options.readerFiles,
      impl_->options.log, impl_->options.program, impl_->options.version});
  // The lambda shares ownership of the site, so the pages live as long as the server can call it.
  // The owner's pages go first; an empty answer from them passes the request on to the reader.
  server.pages = [site, owner = impl_->options.ownerPages](const cs::Request& request) {
    if (owner) {
      if (auto page = owner(request)) return page;
    }
    return site->answer(request);
  };
#endif
  // Asked on the thread that will serve the connection.
  server.acceptPeer = [started = impl_->options.servingThreadStarted](const std::string& peer) {
    // One flag per thread: a serving thread runs the hook at its first connection only, even when
    // that peer is then turned away. It is set before the call, so a hook that throws is not run
    // again.
    thread_local bool told = false;
    if (started && !told) {
      told = true;
      started();
    }
    return isLocalNetworkPeer(peer);
  };
  // With the default of 8 connections a peer, the 48 threads below are enough for six peers using
  // their full allowance.
  server.connectionsPerPeer = impl_->options.connectionsPerPeer;
  // A room of browsers opens a few connections each and then reads for a
  // while: an idle connection gives its thread back within a second, and
  // there are threads for many connections at once.
  server.threads = 48;
  server.keepAlive = std::chrono::milliseconds(1000);
  // Kept in a local until it has started: if start throws, impl_ still reads as stopped and start
  // can be tried again.
  auto running = std::make_unique<cs::Server>(std::move(server));
  // The port really bound, which differs from the one asked for when that was 0.
  const int port = running->start();
  impl_->server = std::move(running);
  impl_->catalog = std::move(catalog);
#ifdef VEXALO_WITH_READER
  impl_->site = std::move(site);
#endif
  return port;
}

void LibraryShare::stop() {
  // The server stops before the catalog and the site are let go, since its threads answer from
  // them. Without a server this does nothing, so the destructor can follow an earlier stop.
  if (impl_->server) impl_->server->stop();
  impl_->server.reset();
  impl_->catalog.reset();
#ifdef VEXALO_WITH_READER
  impl_->site.reset();
#endif
}

std::string LibraryShare::defaultReaderFiles(const std::string& programFolder) {
  std::error_code ec;
  if (!programFolder.empty()) {
    // Installed: <prefix>/bin/program and <prefix>/share/vexalo-desktop/reader;
    // on Windows, a "reader" folder beside the program.
    for (const fs::path candidate :
         {paths::fromUtf8(programFolder) / ".." / "share" / "vexalo-desktop" / "reader",
          paths::fromUtf8(programFolder) / "reader"}) {
      // Normalising removes the "..": a program in "/usr/bin" gives
      // "/usr/share/vexalo-desktop/reader". A candidate that cannot be examined counts as absent,
      // and the next is tried.
      if (fs::is_directory(candidate, ec)) return paths::toUtf8(candidate.lexically_normal());
    }
  }
#ifdef VEXALO_READER_FILES_DIR
  // Reached when no program folder is given, as from start(), or when neither candidate exists.
  return VEXALO_READER_FILES_DIR;
#else
  return {};
#endif
}

std::vector<std::string> LibraryShare::heldLanguages() const {
  return impl_->catalog ? impl_->catalog->library().heldLanguages() : std::vector<std::string>{};
}

bool LibraryShare::running() const { return impl_->server && impl_->server->isRunning(); }

int LibraryShare::port() const { return impl_->server ? impl_->server->port() : 0; }

std::function<void(const std::string&)> readerLog(const std::string& workingDirectory) {
  // Worked out once and captured by value, so the function returned can outlive the argument.
  const std::string path = paths::toUtf8(paths::fromUtf8(workingDirectory) / LogFile::kFileName);
  // Opened for each line: a page that cannot be made is rare.
  return [path](const std::string& line) { LogFile(path).write(line); };
}

}  // namespace vexalo
