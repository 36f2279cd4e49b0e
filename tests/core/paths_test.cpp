// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "database/database.h"
#include "library/folder_walk.h"
#include "test_database.h"
#include "utils/disk_space.h"
#include "utils/file_copy.h"
#include "utils/log.h"
#include "utils/stored_files.h"

using namespace vexalo;
using vexalo::fixture::TempDir;
namespace fs = std::filesystem;

namespace {

// Folder and file names as users and the server give them. Each name twice:
// as the UTF-8 text the program carries, and as the char8_t text from which
// the standard library makes the system's own name. On Windows the ANSI code
// page garbles the first unless it goes through paths::fromUtf8.
struct Name {
  std::string utf8;
  std::u8string u8;
};

// Both columns must spell the same name, as the tests compare one against the other. The names
// cover right-to-left script, accents, spaces, a comma and two scripts in one name.
const std::vector<Name> kNames = {
    {"مكتبة الموسوعة", u8"مكتبة الموسوعة"},
    {"Encyclopédie à lire", u8"Encyclopédie à lire"},
    {"Ünïcödé ñame, ½", u8"Ünïcödé ñame, ½"},
    {"كتاب Livre été", u8"كتاب Livre été"},
};

std::string describe(const Name& name) { return "name: " + name.utf8; }

// A folder named `name` inside `dir`, made from the system's own name.
fs::path makeFolder(const TempDir& dir, const Name& name) {
  // Built without paths::fromUtf8, so the folder on disk is right even when the conversion under
  // test is wrong.
  const fs::path folder = dir.path() / fs::path(name.u8);
  fs::create_directories(folder);
  return folder;
}

}  // namespace

TEST(Utf8Paths, TextAndPathConvertBothWays) {
  for (const Name& name : kNames) {
    EXPECT_EQ(paths::fromUtf8(name.utf8), fs::path(name.u8)) << describe(name);
    EXPECT_EQ(paths::toUtf8(fs::path(name.u8)), name.utf8) << describe(name);
    // Several parts at once, so separators must survive the round trip as well as letters.
    const fs::path nested = fs::path(u8"dossier") / fs::path(name.u8) / "file.pdf";
    EXPECT_EQ(paths::fromUtf8(paths::toUtf8(nested)), nested) << describe(name);
  }
}

TEST(Utf8Paths, TheLogIsWrittenInAFolderOfAnyName) {
  for (const Name& name : kNames) {
    TempDir dir;
    const fs::path folder = makeFolder(dir, name);
    {
      // From here the folder is known only as UTF-8 text, as the program carries it.
      LogFile log(paths::logPath(paths::toUtf8(folder)));
      ASSERT_TRUE(log.isOpen()) << describe(name);
      EXPECT_TRUE(log.write("opened in " + name.utf8)) << describe(name);
    }
    // Looked up through the system's own path, so a log written under a garbled name would not be
    // found.
    const std::string written = fixture::readFile(folder / LogFile::kFileName);
    // The separator before and the line break after pin the text as one complete message at the
    // end of its line.
    EXPECT_NE(written.find(" - opened in " + name.utf8 + "\n"), std::string::npos)
        << describe(name) << "\n"
        << written;
  }
}

TEST(Utf8Paths, TheFreeSpaceOfAFolderOfAnyNameIsRead) {
  for (const Name& name : kNames) {
    TempDir dir;
    const fs::path folder = makeFolder(dir, name);
    const auto space = diskSpaceOf(paths::toUtf8(folder));
    ASSERT_TRUE(space) << describe(name);
    EXPECT_GT(space->total, 0u) << describe(name);
    EXPECT_LE(space->free, space->total) << describe(name);
    // The same disk as the temporary folder that holds it.
    const auto parent = diskSpaceOf(paths::toUtf8(dir.path()));
    ASSERT_TRUE(parent);
    // Totals are compared, not free space, which other programs can change between the two calls.
    EXPECT_EQ(space->total, parent->total) << describe(name);
  }
}

TEST(Utf8Paths, TheDatabaseIsMadeAndOpenedInAFolderOfAnyName) {
  for (const Name& name : kNames) {
    TempDir dir;
    const fs::path folder = makeFolder(dir, name);
    const std::string path = paths::databasePath(paths::toUtf8(folder));
    {
      // The block closes this connection before the file is opened again, so the row read below
      // must come from disk.
      Database db = Database::openOrCreate(path);
      db.execute("CREATE TABLE names (name TEXT)");
      db.execute("INSERT INTO names (name) VALUES (?)", {name.utf8});
    }
    // Needed beside the reopening: if both opens garbled the name in the same way, the row would
    // still be read back, but no file would stand under the true name.
    EXPECT_TRUE(fs::is_regular_file(folder / "vexalo_desktop.db")) << describe(name);
    Database db = Database::openExisting(path);
    const Rows rows = db.query("SELECT name FROM names");
    ASSERT_EQ(rows.size(), 1u) << describe(name);
    EXPECT_EQ(rows.front()["name"].toString(), name.utf8) << describe(name);
  }
}

TEST(Utf8Paths, StoredFilesOfAnyNameAreFoundCopiedAndCounted) {
  for (const Name& name : kNames) {
    TempDir dir;
    const fs::path folder = makeFolder(dir, name);
    // The same layout as the stored name below, which starts with /storage/contents/7/ and is
    // resolved against the folder.
    const fs::path contentFolder = folder / "storage" / "contents" / "7";
    fs::create_directories(contentFolder);
    const fs::path file = contentFolder / fs::path(name.u8 + u8".pdf");
    std::ofstream(file, std::ios::binary) << "%PDF-1.4 " << name.utf8;
    const std::string stored = "/storage/contents/7/" + name.utf8 + ".pdf";

    const auto found = resolveStoredFile(stored, paths::fromUtf8(paths::toUtf8(folder)));
    ASSERT_TRUE(found) << describe(name);
    // Compared in canonical form, so a temporary folder that is itself reached through a link does
    // not make equal files look different.
    EXPECT_EQ(*found, fs::canonical(file)) << describe(name);
    EXPECT_EQ(storedFileName(stored), name.utf8 + ".pdf");

    // Saved beside the storage folder, not in it; otherwise the copy would be a second entry and
    // double the bytes counted below.
    const fs::path saved = folder / fs::path(u8"copie de " + name.u8 + u8".pdf");
    const CopyResult copy = copyFileReplacing(*found, saved);
    ASSERT_TRUE(copy.ok()) << describe(name) << ": " << copy.error;
    EXPECT_EQ(fixture::readFile(saved), "%PDF-1.4 " + name.utf8) << describe(name);

    const auto entries = folder_walk::entriesOf(paths::toUtf8(contentFolder));
    // Must be exactly one before front() is used; an empty list has no front.
    ASSERT_EQ(entries.size(), 1u) << describe(name);
    EXPECT_EQ(entries.front().name, name.utf8 + ".pdf") << describe(name);
    EXPECT_EQ(entries.front().bytes, fs::file_size(file)) << describe(name);
    // Left as constructed, with no condition to stop the walk, so the sum covers the whole tree.
    folder_walk::StopCheck never;
    // Starts at the storage folder, two levels above the file, so the walk has to descend through
    // contents/7, and the folders themselves must add no bytes.
    EXPECT_EQ(folder_walk::bytesBelow(paths::storagePath(paths::toUtf8(folder)), never),
              fs::file_size(file))
        << describe(name);
  }
}
