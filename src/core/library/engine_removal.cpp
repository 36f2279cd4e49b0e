// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/engine_removal.h"

#include <exception>

#include "database/synchronizer.h"
#include "utils/paths.h"

namespace vexalo {

// Runs one library removal over its own database connection while an engine may be downloading.
// The wish is written before the engine is held, because the wait for an idle language can be long
// and the program may close meanwhile. Then the language is held, waited on, removed and released,
// and an exception inside the try block ends as a log line and an empty result.
std::optional<LibraryRemoval::Outcome> removeFromLibrary(Synchronizer* engine,
                                                         const std::string& folder,
                                                         const LibraryPart& part,
                                                         LibraryRemoval::Hooks hooks,
                                                         const std::function<bool()>& closing) {
  std::optional<LibraryRemoval::Outcome> outcome;
  // True only once holdLanguage has returned, so the release at the end never answers a hold that
  // was not taken, as when opening the database failed.
  bool held = false;
  try {
    Database db = Database::openExisting(paths::databasePath(folder));
    if (!hooks.stop) hooks.stop = closing;
    LibraryRemoval removal(db, paths::storagePath(folder), std::move(hooks));
    removal.recordWish(part);
    if (engine) {
      engine->holdLanguage(part.languageId);
      held = true;
      engine->waitUntilLanguageIdle(part.languageId);
    }
    // Asked again after the wait. If the program is closing, the outcome stays empty and the
    // recorded wish remains for finishPending().
    if (!closing()) {
      outcome = removal.remove(part);
      if (engine)
        engine->logString("Language " + std::to_string(part.languageId) + " removed for " +
                          (part.muslim ? "Muslims: " : "non-Muslims: ") +
                          std::to_string(outcome->contentsRemoved) + " contents, " +
                          std::to_string(outcome->contentsKept) + " kept for the other audience");
    }
  } catch (const std::exception& e) {
    if (engine) engine->logString(std::string("Removal failed: ") + e.what());
    outcome.reset();
  }
  // Released whatever happened: a hold left behind would stop the language's
  // downloads for as long as the program runs.
  if (held) engine->releaseLanguage(part.languageId);
  return outcome;
}

}  // namespace vexalo
