// SPDX-License-Identifier: GPL-3.0-or-later
// vexalo-fill-library: fills a library folder from a content server the way
// the program does (the startup, then one pass over the queued downloads),
// for the browser tests and their pictures.
//   vexalo-fill-library FOLDER SERVER_BASE ABR:muslim|non-muslim...
#include <cstdio>
#include <string>

#include "constants/config.h"
#include "database/db_api.h"
#include "database/synchronizer.h"

// Queues one download per ABR:audience argument in the folder's database and then runs them all in
// a single pass. The server address is set before the engine is made, and the startup must succeed
// before the database is used and the languages are looked up. Bad arguments return 2, failures of
// the work return 1. Arguments are checked one at a time, so earlier ones are already queued when
// a later one is refused.
int main(int argc, char** argv) {
  using namespace vexalo;
  if (argc < 4) {
    std::fprintf(stderr, "usage: vexalo-fill-library FOLDER SERVER_BASE ABR:muslim|non-muslim...\n");
    return 2;
  }
  Config::setServerBase(argv[2]);
  SynchronizerOptions options;
  options.workingDirectory = argv[1];
  Synchronizer engine(options);
  if (engine.startupSync() == StartupState::error) {
    std::fprintf(stderr, "vexalo-fill-library: the startup failed (see %s/log.txt)\n", argv[1]);
    return 1;
  }
  Database& db = *engine.database();
  for (int i = 3; i < argc; ++i) {
    const std::string wanted = argv[i];
    // Without a colon, substr takes the whole argument as the abbreviation and the audience stays
    // empty, which the check below refuses.
    const std::size_t colon = wanted.find(':');
    const std::string abr = wanted.substr(0, colon);
    const std::string audience = colon == std::string::npos ? "" : wanted.substr(colon + 1);
    if (audience != "muslim" && audience != "non-muslim") {
      std::fprintf(stderr, "vexalo-fill-library: \"%s\" is not ABR:muslim or ABR:non-muslim\n",
                   wanted.c_str());
      return 2;
    }
    const Rows language = db.query("SELECT id FROM languages WHERE abr == ?", {abr});
    if (language.empty()) {
      std::fprintf(stderr, "vexalo-fill-library: the server has no language \"%s\"\n", abr.c_str());
      return 1;
    }
    API::insertSyncOperation(db, abr, language.front()["id"].asInt(), audience == "muslim");
  }
  engine.synchronize();
  // The pass returns no result here, so success is read from the table: one row left incomplete
  // makes the run fail.
  const Rows pending =
      db.query("SELECT COUNT(*) AS n FROM sync_operations WHERE is_completed == 0");
  if (pending.front()["n"].asInt() != 0) {
    std::fprintf(stderr, "vexalo-fill-library: a download did not complete (see %s/log.txt)\n",
                 argv[1]);
    return 1;
  }
  return 0;
}
