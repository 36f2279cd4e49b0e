// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "constants/config.h"
#include "database/asset_database.h"
#include "database/schema_version.h"
#include "database/synchronizer.h"
#include "log_reader.h"
#include "test_database.h"

using namespace vexalo;
using vexalo::fixture::TempDir;

namespace {

// Nothing listens on port 1: every request fails at once.
struct UnreachableServer {
  UnreachableServer() : saved(Config::serverBase()) { Config::setServerBase("http://127.0.0.1:1"); }
  ~UnreachableServer() { Config::setServerBase(saved); }
  std::string saved;
};

SynchronizerOptions optionsFor(const TempDir& dir) {
  SynchronizerOptions options;
  options.workingDirectory = dir.path().string();
  options.verificationPause = std::chrono::milliseconds(1);
  options.http.connectTimeoutSeconds = 2;
  return options;
}

// The rows of a program that has run: a language, a setting, a queued download.
void addRowsOfARunProgram(Database& db) {
  fixture::addLanguage(db, "fr", "French");
  db.execute("INSERT INTO site_settings (key, value) VALUES ('update_every', '7')");
  db.execute("INSERT INTO sync_operations (name) VALUES ('queued')");
}

}  // namespace

TEST(Startup, FirstStartCopiesTheAssetAndGoesOnWithoutAServer) {
  UnreachableServer server;
  TempDir dir;
  Synchronizer synchronizer(optionsFor(dir));
  std::vector<bool> reachability;
  SyncProgress progress;
  progress.serverReachability = [&reachability](bool reachable) { reachability.push_back(reachable); };
  synchronizer.setProgress(progress);

  // Before the database is opened, the copy is the asset byte for byte.
  // (Opening only adds WAL side files.)
  EXPECT_EQ(synchronizer.startupSync(), StartupState::noSyncOperations);
  // The watcher heard once that no server answers (the program shows it).
  EXPECT_EQ(reachability, std::vector<bool>{false});
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("storage")));
  Database* db = synchronizer.database();
  ASSERT_NE(db, nullptr);
  Rows setting = db->query("SELECT key, value FROM site_settings");
  ASSERT_EQ(setting.size(), 1u);
  EXPECT_EQ(setting[0]["value"], Value("0"));

  auto log = fixture::logMessages(dir.file("log.txt"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Verifying database exists..");
  EXPECT_EQ(log[1], "Database verified..");
  // Each refresh makes 12 attempts, one right after the other.
  EXPECT_EQ(fixture::countMessages(log, "Synching languages.."), 12);
  EXPECT_EQ(fixture::countMessages(log, "Languages: "), 12);
  EXPECT_EQ(fixture::countMessages(log, "Synching content types.."), 12);
  EXPECT_EQ(fixture::countMessages(log, "Synching priorities.."), 12);
  EXPECT_EQ(fixture::countMessages(log, "Error, retrying.."), 33);
  EXPECT_EQ(fixture::countMessages(log, "Languages Synchronized!"), 0);
}

TEST(Startup, TheCopyIsTheAssetByteForByte) {
  UnreachableServer server;
  TempDir dir;
  Synchronizer synchronizer(optionsFor(dir));
  synchronizer.requestStop();  // no retries of the refreshes
  synchronizer.startupSync();
  // In WAL mode the startup's own writes wait in the side file while the
  // connection is open, so the main file is still the copy.
  EXPECT_TRUE(fixture::readFile(dir.file("vexalo_desktop.db")) == std::string(assetDatabaseBytes()));
}

TEST(Startup, APresentDatabaseIsNeverReplaced) {
  UnreachableServer server;
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
  {
    Database db = Database::openExisting(dir.file("vexalo_desktop.db"));
    addRowsOfARunProgram(db);
  }
  Synchronizer synchronizer(optionsFor(dir));
  synchronizer.requestStop();
  EXPECT_EQ(synchronizer.startupSync(), StartupState::syncOperations);
  Database* db = synchronizer.database();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->query("SELECT count(*) AS n FROM languages")[0]["n"], Value(1));
  EXPECT_EQ(db->query("SELECT value FROM site_settings")[0]["value"], Value("7"));
}

TEST(Startup, FailsWhenTheFilesCannotBeMadeAndWhenTheDatabaseIsBroken) {
  UnreachableServer server;
  {
    TempDir dir;
    // A file where the storage folder belongs: verification fails each time.
    std::ofstream(dir.file("storage")) << "in the way";
    Synchronizer synchronizer(optionsFor(dir));
    EXPECT_EQ(synchronizer.startupSync(), StartupState::error);
    auto log = fixture::logMessages(dir.file("log.txt"));
    EXPECT_EQ(fixture::countMessages(log, "Verifying database exists.."),
              SynchronizerOptions{}.verificationAttempts);
    // "Error, retrying.." only between attempts, never after the last one.
    EXPECT_EQ(fixture::countMessages(log, "Error, retrying.."),
              SynchronizerOptions{}.verificationAttempts - 1);
    EXPECT_EQ(log.back(), "Verifying database exists..");
    EXPECT_EQ(fixture::countMessages(log, "Database verified.."), 0);
  }
  {
    TempDir dir;
    std::ofstream(dir.file("vexalo_desktop.db")) << "not a database, but it is there............";
    Synchronizer synchronizer(optionsFor(dir));
    EXPECT_EQ(synchronizer.startupSync(), StartupState::error);
  }
  {
    TempDir dir;
    fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
    {
      Database db = Database::openExisting(dir.file("vexalo_desktop.db"));
      db.execute("INSERT INTO site_settings (key, value) VALUES ('update_every', 'weekly')");
    }
    Synchronizer synchronizer(optionsFor(dir));
    EXPECT_EQ(synchronizer.startupSync(), StartupState::error);
  }
}

TEST(Startup, NewFilesCarryTheCurrentLayoutVersion) {
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
  Database db = Database::openExisting(dir.file("vexalo_desktop.db"));
  EXPECT_EQ(schema::version(db), schema::kCurrentVersion);
}

TEST(Startup, AnOlderFileIsMigratedKeepingEveryRow) {
  UnreachableServer server;
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
  {
    // A file from before layout versions: version 0, with rows in it.
    Database db = Database::openExisting(dir.file("vexalo_desktop.db"));
    db.execute("PRAGMA user_version = 0");
    addRowsOfARunProgram(db);
    db.execute("INSERT INTO contents (id, name) VALUES (1, 'kept')");
  }
  Synchronizer synchronizer(optionsFor(dir));
  synchronizer.requestStop();
  EXPECT_EQ(synchronizer.startupSync(), StartupState::syncOperations);
  Database* db = synchronizer.database();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(schema::version(*db), schema::kCurrentVersion);
  EXPECT_EQ(db->query("SELECT name FROM contents")[0]["name"], Value("kept"));
  EXPECT_EQ(db->query("SELECT count(*) AS n FROM languages")[0]["n"], Value(1));
  EXPECT_EQ(db->query("SELECT count(*) AS n FROM sync_operations")[0]["n"], Value(1));
  EXPECT_EQ(db->query("SELECT value FROM site_settings")[0]["value"], Value("7"));
}

TEST(Startup, ANewerFileEndsTheStartupWithItsReasonAndIsLeftAlone) {
  UnreachableServer server;
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
  {
    Database db = Database::openExisting(dir.file("vexalo_desktop.db"));
    db.execute("PRAGMA user_version = " + std::to_string(schema::kCurrentVersion + 1));
  }
  Synchronizer synchronizer(optionsFor(dir));
  EXPECT_EQ(synchronizer.startupSync(), StartupState::error);
  // No connection stays open for the loop to write through.
  EXPECT_EQ(synchronizer.database(), nullptr);
  synchronizer.synchronize();
  auto log = fixture::logMessages(dir.file("log.txt"));
  int reasons = 0;
  for (const std::string& line : log)
    if (line.rfind("Startup failed: ", 0) == 0 && line.find("newer version") != std::string::npos) ++reasons;
  EXPECT_EQ(reasons, 1);
  // The pass after it says nothing more: the reason stands alone.
  EXPECT_EQ(fixture::countMessages(log, "Synchronizer: Something went wrong"), 0);
  // The reference tables were not refreshed into it.
  EXPECT_EQ(fixture::countMessages(log, "Synching languages.."), 0);
  Database db = Database::openExisting(dir.file("vexalo_desktop.db"));
  EXPECT_EQ(schema::version(db), schema::kCurrentVersion + 1);
  EXPECT_EQ(db.query("SELECT count(*) AS n FROM site_settings")[0]["n"], Value(0));
}
