// SPDX-License-Identifier: GPL-3.0-or-later
// vexalo-library: the library without a window. It keeps the library in its
// folder up to date exactly as the desktop program does (the startup, then
// the engine's loop) and serves it to the browser of this computer through
// the reader, on 127.0.0.1.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "about/licences.h"
#include "constants/config.h"
#include "database/scheduler.h"
#include "database/synchronizer.h"
#include "platform.h"
#include "program_options.h"
#include "reader/manage_site.h"
#include "reader/reader_texts.h"
#include "server/owner_gate.h"
#include "library/library_removal.h"
#include "library_work.h"
#include "sharing.h"
#include "utils/folder_lock.h"
#include "utils/log.h"
#include "utils/paths.h"

namespace {

namespace fs = std::filesystem;
namespace lp = vexalo::library_program;
using vexalo::FolderLock;

constexpr const char* kProgram = "vexalo-library";

int fail(const std::string& message) {
  lp::platform::tellProblem(std::string(kProgram) + ": " + message);
  return 1;
}

std::string addressOf(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

}  // namespace

int main(int argc, char** argv) {
  lp::platform::useStartingConsole();
  const auto parsed = lp::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    lp::platform::tellProblem(std::string(kProgram) + ": " + *problem + "\n" + lp::kUsage);
    return 2;
  }
  const lp::ProgramOptions& options = std::get<lp::ProgramOptions>(parsed);
  if (options.help) {
    std::fputs(lp::kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(vexalo::licences::versionText(vexalo::licences::kLibraryProgram, kProgram, VEXALO_VERSION).c_str(),
               stdout);
    return 0;
  }

  // The library's folder: made when missing, and one that can be written.
  std::string folder;
  if (options.here) {
    std::error_code ec;
    folder = vexalo::paths::toUtf8(fs::current_path(ec));
    if (ec) return fail("the working folder cannot be read: " + ec.message());
  } else {
    std::string why;
    const auto dataFolder = lp::platform::dataFolder(why);
    if (!dataFolder) return fail("no folder for the library: " + why);
    folder = *dataFolder;
    std::error_code ec;
    fs::create_directories(vexalo::paths::fromUtf8(folder), ec);
    if (ec) return fail("the folder " + folder + " cannot be made: " + ec.message());
  }

  // One program at a time on a library. A second start of this program opens
  // the browser at the first.
  const FolderLock::Holder me{kProgram, FolderLock::currentProcessId(), 0};
  auto lock = FolderLock::take(folder, me);
  if (!lock) {
    const auto holder = FolderLock::holder(folder);
    if (!holder) return fail("the folder " + folder + " cannot be used (its lock file cannot be made)");
    if (holder->program == kProgram && holder->port > 0) {
      std::printf("The library of %s is already open at %s\n", folder.c_str(),
                  addressOf(holder->port).c_str());
      if (options.openBrowser) {
        const auto key = vexalo::server::OwnerGate::loadOrMakeKey(folder);
        lp::platform::openBrowser(addressOf(holder->port) + (key ? "?key=" + *key : std::string()));
      }
      return 0;
    }
    return fail("the library of " + folder + " is in use by " +
                (holder->program.empty() ? std::string("another program") : holder->program) +
                " (process " + std::to_string(holder->processId) + ")");
  }

  if (!options.serverBase.empty()) vexalo::Config::setServerBase(options.serverBase);
  vexalo::LogFile log(vexalo::paths::logPath(folder));
  if (!log.isOpen()) return fail("the folder " + folder + " cannot be written");
  log.write("LIBRARY PROGRAM STARTED");

  // The person at this computer manages the library through the browser,
  // with the installation's key.
  const auto key = vexalo::server::OwnerGate::loadOrMakeKey(folder);
  if (!key) return fail("the folder " + folder + " cannot keep the installation's key");
  auto gate = std::make_shared<const vexalo::server::OwnerGate>(
      *key, vexalo::server::OwnerGate::randomSecret(), options.port);

  std::unique_ptr<vexalo::Synchronizer> engine;
  vexalo::Scheduler scheduler;
  std::unique_ptr<lp::LibraryWork> work;
  lp::Sharing sharing(folder, options.port);
  vexalo::reader::ManageSite::Options manageOptions;
  manageOptions.databasePath = vexalo::paths::databasePath(folder);
  manageOptions.settingsPath =
      vexalo::paths::toUtf8(vexalo::paths::fromUtf8(folder) / "vexalo-library.json");
  manageOptions.gate = gate;
  manageOptions.wake = [&] { scheduler.schedule(*engine); };
  manageOptions.stop = [] { lp::platform::askToEnd(); };
  manageOptions.upkeep = [&] { return work->state(); };
  manageOptions.remove = [&](const vexalo::LibraryPart& part) { work->remove(part); };
  manageOptions.sharing = [&] { return sharing.state(); };
  // The server that asks cannot stop itself: the switch is made beside it.
  manageOptions.share = [&](bool on) { work->post([&sharing, on] { sharing.switchTo(on); }); };
  vexalo::reader::ManageSite manage(std::move(manageOptions));

  vexalo::SynchronizerOptions engineOptions;
  engineOptions.workingDirectory = folder;
  // The content server's texts in the language the person chose, as the
  // desktop asks them.
  engineOptions.uiLanguageCode = vexalo::reader::uiCode(manage.uiLanguage());
  engine = std::make_unique<vexalo::Synchronizer>(engineOptions);
  work = std::make_unique<lp::LibraryWork>(folder, engine.get());
  vexalo::SyncProgress progress;
  progress.contentFinished = [&work](std::int64_t contentId) { work->contentFinished(contentId); };
  progress.downloadCompleted = [&manage](std::int64_t languageId, bool muslim,
                                         std::int64_t contents) {
    manage.announceReady(languageId, muslim, contents);
  };
  engine->setProgress(std::move(progress));
  const vexalo::StartupState state = engine->startupSync();
  if (state == vexalo::StartupState::error) {
    // As the desktop: the loop runs anyway, and the library is read as it is.
    std::fprintf(stderr, "%s: the startup did not succeed; see %s\n", kProgram,
                 vexalo::paths::logPath(folder).c_str());
  }
  work->measure();

  const auto pages = [&manage](const vexalo::server::Request& request) {
    return manage.answer(request);
  };
  int port = 0;
  try {
    port = sharing.start(manage.sharingWanted(), pages);
  } catch (const std::exception& e) {
    log.write(std::string("LIBRARY PROGRAM CANNOT SERVE: ") + e.what());
    return fail(std::string("the library cannot be served: ") + e.what());
  }
  lock->describe({kProgram, me.processId, port});
  const std::string address = addressOf(port);
  log.write("LIBRARY PROGRAM SERVING AT " + address);
  std::printf("Serving the library of %s at %s\n", folder.c_str(), address.c_str());
  std::fflush(stdout);

  scheduler.schedule(*engine);
  // The browser comes with the key, which its cookie keeps.
  const std::string ownerAddress = address + "?key=" + *key;
  if (options.openBrowser && !lp::platform::openBrowser(ownerAddress))
    std::fprintf(stderr, "%s: no browser could be opened; open %s\n", kProgram, address.c_str());

  lp::platform::Presence presence;
  presence.openLibrary = [ownerAddress] { lp::platform::openBrowser(ownerAddress); };
  presence.words = [&manage] {
    namespace ph = vexalo::reader::phrases;
    const vexalo::reader::Ui ui = manage.uiLanguage();
    return lp::platform::Presence::Words{std::string(ph::openLibrary.in(ui)),
                                         std::string(ph::quit.in(ui)),
                                         std::string(ph::programName.in(ui))};
  };
  lp::platform::waitForTheEnd(presence);
  // The pages first (nothing more is asked), then the engine, then the work
  // that may wait on the engine.
  sharing.stop();
  engine->requestStop();
  scheduler.stop();
  work->stop();
  log.write("LIBRARY PROGRAM ENDED");
  return 0;
}
