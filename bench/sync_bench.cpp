// SPDX-License-Identifier: GPL-3.0-or-later
// One timed run of the synchronization engine against a content server on
// loopback: queues the Muslim download of "en", runs one pass, and prints the
// figures (contents stored per second, bytes of files, peak memory).
//
//   sync_bench SERVER_BASE [WORKDIR]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "constants/config.h"
#include "database/db_api.h"
#include "database/synchronizer.h"

namespace fs = std::filesystem;
using namespace vexalo;

namespace {

// Starts the engine in an emptied work directory, queues one download and times synchronize()
// alone, so startup and the queries behind the figures stay off the clock. The two helpers supply
// the memory and file-size figures afterwards. The exit code is 0 only if exactly one operation
// ends up completed, 2 without a server argument and 1 for the failures handled in between.
long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  // With no VmHWM line to read, main divides this by 1024.0 and prints it as -0.0.
  return -1;
}

std::uintmax_t bytesBelow(const fs::path& root) {
  std::uintmax_t total = 0;
  // The iterator would throw on a missing directory; a run that stored no files counts as 0 bytes.
  if (!fs::exists(root)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) total += entry.file_size();
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sync_bench SERVER_BASE [WORKDIR]\n");
    return 2;
  }
  Config::setServerBase(argv[1]);
  const fs::path workdir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "vexalo-sync-bench";
  // Deletes everything in a WORKDIR named on the command line, so that the counts and sizes below
  // cover this run alone.
  fs::remove_all(workdir);
  fs::create_directories(workdir);

  SynchronizerOptions options;
  options.workingDirectory = workdir.string();
  Synchronizer engine(options);
  if (engine.startupSync() == StartupState::error) {
    std::fprintf(stderr, "startup failed; see %s/log.txt\n", workdir.c_str());
    return 1;
  }
  Database& db = *engine.database();
  // Has to follow startupSync(), which opens the database and brings in the language list.
  Rows english = db.query("SELECT id FROM languages WHERE abr == 'en' LIMIT 1");
  if (english.empty()) {
    std::fprintf(stderr, "the server lists no language \"en\"\n");
    return 1;
  }
  API::insertSyncOperation(db, "en", english[0]["id"].asInt(), true);

  const auto started = std::chrono::steady_clock::now();
  engine.synchronize();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const auto contents = db.query("SELECT count(*) AS n FROM contents")[0]["n"].asInt();
  const auto completed =
      db.query("SELECT count(*) AS n FROM sync_operations WHERE is_completed == 1")[0]["n"].asInt();
  const auto bytes = bytesBelow(workdir / "storage");
  std::printf("contents=%lld seconds=%.3f contents_per_second=%.1f file_bytes=%ju "
              "file_mib_per_second=%.1f completed=%lld peak_rss_mib=%.1f\n",
              static_cast<long long>(contents), seconds, contents / seconds, bytes,
              bytes / 1048576.0 / seconds, static_cast<long long>(completed),
              peakResidentKiB() / 1024.0);
  return completed == 1 ? 0 : 1;
}
