// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "database/database.h"

namespace vexalo {

// One language for one audience, as the library keeps it.
struct LibraryPart {
  std::int64_t languageId = 0;
  bool muslim = true;
};

// Removes what the library holds of one language for one audience: its
// contents with their category links, attachment rows, author links and
// search texts, their folders in the storage folder (attachments and
// picture), its download and update operations, and the authors and
// categories that no content uses any more. The language can then be
// downloaded again as new.
//
// A content that belongs to both audiences of its language stays, without
// its link to the removed audience, while the other audience is kept (it has
// an operation); otherwise it goes too, and so do the language's contents
// that never got an audience link.
//
// Safe at every moment:
//   1. the wish is recorded (removals_pending), so a cut removal is taken up
//      again by finishPending() at the next start;
//   2. every row goes in one transaction, which also records the removed
//      contents' ids (removed_content_folders) and clears the wish;
//   3. the folders go after that commit, a batch at a time, each batch's ids
//      cleared once its folders are gone.
// No row ever points at a removed file; a folder is reached only through a
// content id (storage/contents/<id>, storage/images/<id>), whatever the rows
// say of file names, and a symbolic link in it is removed, not followed.
//
// The caller keeps the engine off the language meanwhile (it must not store
// a content of it between the steps).
class LibraryRemoval {
 public:
  // The moments a removal passes, for the tests that cut it there.
  enum class Step { wishRecorded, rowsRemoved, folderRemoved };

  struct Hooks {
    // Folders removed so far of those to remove (after each batch).
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    std::function<void(Step)> reached;
    // Asked between folders: true leaves the remaining folders recorded for
    // the next start (the program is closing).
    std::function<bool()> stop;
  };

  struct Outcome {
    std::int64_t contentsRemoved = 0;
    std::int64_t contentsKept = 0;  // shared with the other audience, kept for it
    // Contents whose folders went.
    std::int64_t foldersRemoved = 0;
    // Folders that could not be removed (in use, no permission): they stay
    // recorded and are tried again at the next start.
    std::int64_t foldersLeft = 0;
  };

  LibraryRemoval(Database& db, std::string storagePath, Hooks hooks = {});

  // Records the wish alone (step 1), so that the removal happens at the next
  // start should the program close before it begins.
  void recordWish(const LibraryPart& part);

  // The whole removal. Throws DatabaseError when the rows cannot be removed
  // (nothing is removed then, and the wish stays for the next start).
  Outcome remove(const LibraryPart& part);

  // Finishes every removal a crash or a kill cut short: the rows of a wish
  // still recorded, then the recorded folders. Returns what it did.
  Outcome finishPending();

  // Whether anything is left of a cut removal.
  static bool hasPending(Database& db);

 private:
  Outcome removeRows(const LibraryPart& part);
  // Fills the outcome's folder counts.
  void removeFolders(Outcome& outcome);

  Database& db_;
  std::string storagePath_;
  Hooks hooks_;
};

}  // namespace vexalo
