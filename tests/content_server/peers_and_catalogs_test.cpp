// SPDX-License-Identifier: GPL-3.0-or-later
// Who is served, and serving a catalog of the caller's own.
#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"

namespace vexalo::content_server {
namespace {

using nlohmann::json;

std::unique_ptr<ContentServer> started(Options options) {
  options.content = testing::corpusWith({testing::makeContent(1, "en", {769})});
  auto server = std::make_unique<ContentServer>(std::move(options));
  server->start();
  return server;
}

// A peer the server does not accept gets no answer at all; the one it
// accepts is served, and the address it is judged by is the peer's.
TEST(Peers, OnlyAcceptedPeersAreAnswered) {
  std::vector<std::string> seen;
  std::mutex seenMutex;
  for (const bool accepted : {false, true}) {
    Options options;
    options.acceptPeer = [&, accepted](const std::string& peer) {
      std::lock_guard lock(seenMutex);
      seen.push_back(peer);
      return accepted;
    };
    auto server = started(std::move(options));
    const auto answer = testing::clientFor(*server).Get("/en/Api/languages");
    EXPECT_EQ(static_cast<bool>(answer), accepted);
    if (answer) EXPECT_EQ(answer->status, 200);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "127.0.0.1");
}

// A peer holds at most so many connections; once one closes, another may
// open.
TEST(Peers, APeerHoldsAtMostItsShareOfConnections) {
  Options options;
  options.connectionsPerPeer = 2;
  options.content = testing::corpusWith({});
  auto server = started(std::move(options));
  // Two kept-alive clients hold their connections open.
  auto first = testing::clientFor(*server);
  auto second = testing::clientFor(*server);
  first.set_keep_alive(true);
  second.set_keep_alive(true);
  ASSERT_TRUE(first.Get("/en/Api/languages"));
  ASSERT_TRUE(second.Get("/en/Api/languages"));
  EXPECT_FALSE(testing::clientFor(*server).Get("/en/Api/languages")) << "a third connection";
  first.stop();
  // The server notices the closed connection when it next looks at it.
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    served = static_cast<bool>(testing::clientFor(*server).Get("/en/Api/languages"));
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(served);
}

// A catalog of the caller's: what it does not offer is 404, not an empty
// list; its files are looked up by the path as the request spells it.
class OwnCatalog final : public Catalog {
 public:
  std::string prioritiesJson() const override { return empty_; }
  std::string contentTypesJson() const override { return empty_; }
  std::string languagesJson() const override { return languages_; }
  ContentSlice contents(const ContentQuery& query, std::size_t, std::size_t) const override {
    return {{"{\"id\":1,\"language\":\"" + query.language + "\",\"url\":\"{server}/storage/a\"}"}, 1};
  }
  FileResult file(const std::string& relativePath) const override {
    asked = relativePath;
    if (relativePath != "contents/1/a%20b.pdf") return {FileLookup::missing, std::nullopt};
    StorageFile file;
    file.size = 5;
    file.contentType = "application/pdf";
    file.etag = "\"five\"";
    file.read = [](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
      const std::string bytes = "%PDF!";
      if (offset >= bytes.size()) return 0;
      const std::size_t n = std::min<std::size_t>(length, bytes.size() - offset);
      bytes.copy(out, n, offset);
      return n;
    };
    return {FileLookup::found, file};
  }
  bool offers(const ContentQuery& query) const override {
    return query.language == "fr" && query.muslim && !query.updatedAfter;
  }
  bool takesAddressesAsSent() const override { return true; }

  mutable std::string asked;

 private:
  std::string empty_ = "[]";
  std::string languages_ = "{\"data\":[]}";
};

TEST(OwnCatalogs, WhatIsNotOfferedIsNotFoundAndFilesAreLookedUpAsSpelt) {
  auto catalog = std::make_shared<OwnCatalog>();
  Options options;
  options.content = std::shared_ptr<const Catalog>(catalog);
  ContentServer server(std::move(options));
  server.start();
  const json page = testing::getJson(server, "/ar/Api/internal-content?lang=fr&q=muslim&last_content_id=null");
  EXPECT_EQ(page["data"][0]["url"], server.baseUrl() + "/storage/a");
  testing::getJson(server, "/ar/Api/internal-content?lang=fr&last_content_id=null", 404);
  testing::getJson(server, "/ar/Api/internal-content?lang=en&q=muslim&last_content_id=null", 404);
  testing::getJson(server, "/ar/Api/internal-content?lang=fr&q=muslim&update_date=2025-01-01%2000:00:00", 404);

  auto client = testing::clientFor(server);
  const auto file = client.Get("/storage/contents/1/a%20b.pdf", {{"Range", "bytes=2-"}});
  ASSERT_TRUE(file);
  EXPECT_EQ(catalog->asked, "contents/1/a%20b.pdf");
  EXPECT_EQ(file->status, 206);
  EXPECT_EQ(file->body, "DF!");
  EXPECT_EQ(file->get_header_value("ETag"), "\"five\"");
  // Decoded, this one would be the file's name; spelt, it is not.
  const auto spelt = client.Get("/storage/contents/1/a%2520b.pdf");
  ASSERT_TRUE(spelt);
  EXPECT_EQ(spelt->status, 404);
  EXPECT_EQ(catalog->asked, "contents/1/a%2520b.pdf");
}

}  // namespace
}  // namespace vexalo::content_server
