// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "constants/config.h"
#include "content_server/content_server.h"
#include "database/synchronizer.h"
#include "../core/log_reader.h"
#include "../core/test_database.h"

namespace vexalo::fixture {

using nlohmann::json;
namespace cs = content_server;

// One content of a test corpus, as the server sends it.
json makeContent(int sourceId, const std::string& abr, bool muslim, bool nonMuslim,
                 int attachments = 1, bool withImage = true);

// A corpus with Arabic, English and French, the usual content types and
// priorities, and no contents yet.
cs::Corpus baseCorpus();

// Adds the files that the contents' attachments and images point at.
void addFilesFor(cs::Corpus& corpus);

// An engine on a temporary working directory, against an in-process content
// server. Short limits so that stalls end within a second or two.
class EngineTest : public ::testing::Test {
 protected:
  // On a free port, or on `port` (a server started again where it was).
  void startServer(cs::Corpus corpus, int port = 0);
  // Runs the startup; the engine's connection is open afterwards.
  void startEngine(const std::string& uiLanguage = "en");
  Database& db() { return *engine->database(); }
  std::int64_t languageId(const std::string& abr);
  std::int64_t queue(const std::string& abr, bool muslim);
  std::vector<std::string> log() const { return logMessages(dir.file("log.txt")); }
  // The queries of the content list requests, in order.
  std::vector<std::string> contentQueries() const;
  std::int64_t count(const std::string& table);
  // Where the engine keeps partial downloads.
  std::string partialFolder() const;
  void TearDown() override;

  TempDir dir;
  std::unique_ptr<cs::ContentServer> server;
  std::unique_ptr<Synchronizer> engine;
  SynchronizerOptions options;
  std::string savedBase = Config::serverBase();
};

}  // namespace vexalo::fixture
