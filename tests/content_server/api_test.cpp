// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "test_support.h"

namespace vexalo::content_server {
namespace {

using nlohmann::json;
using testing::corpusWith;
using testing::getJson;
using testing::ids;
using testing::makeContent;

// Runs a content server in the test process and checks what it answers over HTTP: the reference
// lists, the paged contents, the refusals and the request log. Each test builds a corpus, hands it
// to startServer and compares the JSON that comes back with values worked out from that corpus.
// Paging is followed as a client would do it, by turning the next link into a target on the same
// server. The log keeps counters across requests, so the tests that read it depend on the exact
// order of their calls.
constexpr int kMuslim = kMuslimCategory;
constexpr int kNonMuslim = kNonMuslimCategory;

// The corpus replaces whatever content the options already hold; the other options are kept. The
// server is already started when it is returned, and it lives as long as the returned pointer.
std::unique_ptr<ContentServer> startServer(Corpus corpus, Options options = {}) {
  options.content = std::move(corpus);
  auto server = std::make_unique<ContentServer>(std::move(options));
  server->start();
  return server;
}

// The target a links.next address points at, for following it on the same server.
std::string targetOf(const std::string& url, const ContentServer& server) {
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  // The server address must match exactly, because its length decides where the target begins.
  EXPECT_EQ(url.rfind(server.baseUrl(), 0), 0u) << url;
  return url.substr(server.baseUrl().size());
}

// The locale in the path does not change the answer, not even one such as "xx-YY". The languages
// come wrapped in a "data" member, while the other two lists are compared as they stand in the
// corpus.
TEST(ReferenceEndpoints, AnswerTheCorpusListsUnderAnyLocale) {
  const Corpus corpus = corpusWith({});
  auto server = startServer(corpus);
  for (const std::string locale : {"en", "ar", "fr", "xx-YY"}) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(getJson(*server, "/" + locale + "/Api/get-priorities"), corpus.priorities);
    EXPECT_EQ(getJson(*server, "/" + locale + "/Api/content-types"), corpus.contentTypes);
    EXPECT_EQ(getJson(*server, "/" + locale + "/Api/languages"),
              json({{"data", corpus.languages}}));
  }
}

// An unknown path gives 404, and so does a known endpoint name without "/Api/" before it. A known
// path with the wrong method gives 405.
TEST(ReferenceEndpoints, UnknownPathsAndMethodsAreRefused) {
  auto server = startServer(corpusWith({}));
  getJson(*server, "/en/Api/no-such-endpoint", 404);
  getJson(*server, "/en/get-priorities", 404);
  getJson(*server, "/", 404);
  auto client = testing::clientFor(*server);
  const auto posted = client.Post("/en/Api/languages", "{}", "application/json");
  // The result is empty when no response arrived, so it must be checked before the status is read
  // through it.
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
}

TEST(ContentPages, FortyFiveContentsGivePagesOfTwentyTwentyAndFive) {
  // Contents of another language and of the other audience lie between ours,
  // so the paging must count only the matching ones.
  std::vector<json> contents;
  std::vector<int> expected;
  // The loop runs until 45 contents match, not for a fixed number of ids. It ends at id 69: 17
  // French contents and 7 for the other audience lie between the 45.
  for (int id = 1; expected.size() < 45; ++id) {
    // Ids divisible by 4 are French; 2, 6 and so on up to 26 are for the other audience. From 30
    // on, three of every four ids match, so the gaps between matching ids are uneven.
    if (id % 4 == 0) {
      contents.push_back(makeContent(id, "fr", {kMuslim}));
    } else if (id % 4 == 2 && id < 30) {
      contents.push_back(makeContent(id, "en", {kNonMuslim}));
    } else {
      contents.push_back(makeContent(id, "en", {kMuslim}));
      expected.push_back(id);
    }
  }
  auto server = startServer(corpusWith(contents));

  std::vector<int> seen;
  std::vector<std::size_t> sizes;
  // The first request names no page and must be answered as page 1.
  std::string target = "/en/Api/internal-content?lang=en&q=muslim&last_content_id=null";
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(target);
    const json body = getJson(*server, target);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body["meta"]["current_page"], page);
    // The whole list's size on every page, for a client's overall progress.
    EXPECT_EQ(body["meta"]["total"], expected.size());
    EXPECT_EQ(body["meta"]["last_page"], 3);
    sizes.push_back(body["data"].size());
    for (int id : ids(body)) seen.push_back(id);
    if (page < 3) {
      // This must stop the test if it fails, since the next line converts the link to a string.
      ASSERT_TRUE(body["links"]["next"].is_string());
      target = targetOf(body["links"]["next"], *server);
    } else {
      EXPECT_TRUE(body["links"]["next"].is_null());
    }
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 20, 5}));
  // Equal lists mean that no content was skipped or repeated at a page border and that the corpus
  // order was kept.
  EXPECT_EQ(seen, expected);
}

// The next link repeats the locale and the query as they were sent, "%20" included, and adds the
// page number at the end. A client can therefore follow it without building the query again.
TEST(ContentPages, NextLinkKeepsTheQueryAndCountsThePageOn) {
  std::vector<json> contents;
  for (int id = 1; id <= 25; ++id) contents.push_back(makeContent(id, "en", {kMuslim}));
  auto server = startServer(corpusWith(contents));
  const json first = getJson(
      *server,
      "/ar/Api/"
      "internal-content?lang=en&q=muslim&update_date=2020-01-01%2000:00:00&last_content_id=7");
  EXPECT_EQ(first["links"]["next"],
            server->baseUrl() +
                "/ar/Api/internal-content?lang=en&q=muslim&update_date=2020-01-01%2000:00:00"
                "&last_content_id=7&page=2");
  const json second = getJson(*server, targetOf(first["links"]["next"], *server));
  EXPECT_EQ(second["meta"]["current_page"], 2);
  // The first page took ids 1 to 20, so five remain. The last_content_id of 7 in the link has no
  // effect on them.
  EXPECT_EQ(ids(second), (std::vector<int>{21, 22, 23, 24, 25}));
}

// A page number past the end is no error: the answer still carries the page asked for, with an
// empty list and no next link.
TEST(ContentPages, APageBeyondTheLastIsEmptyAndFinal) {
  auto server = startServer(corpusWith({makeContent(1, "en", {kMuslim})}));
  const json body = getJson(*server, "/en/Api/internal-content?lang=en&q=muslim&page=4");
  EXPECT_TRUE(body["data"].empty());
  EXPECT_TRUE(body["links"]["next"].is_null());
  EXPECT_EQ(body["meta"]["current_page"], 4);
}

// Without q the contents for non-muslims are listed. Content 3 has both categories and appears in
// both lists; content 4 has neither and appears in none.
TEST(ContentPages, AudienceAndLanguageSelectTheContents) {
  std::vector<json> contents = {
      makeContent(1, "en", {kMuslim}),
      makeContent(2, "en", {kNonMuslim}),
      makeContent(3, "en", {kNonMuslim, 900, kMuslim}),
      makeContent(4, "en", {900}),
      makeContent(5, "fr", {kMuslim}),
      makeContent(6, "en", {}),
  };
  // This is content 6. Categories that are not a list must leave it out of both answers without
  // making the request fail.
  contents[5]["categories"] = "not a list";
  auto server = startServer(corpusWith(contents));

  const struct {
    std::string query;
    std::vector<int> ids;
  } cases[] = {
      {"lang=en&q=muslim", {1, 3}}, {"lang=en", {2, 3}}, {"lang=fr&q=muslim", {5}}, {"lang=fr", {}},
      {"lang=de&q=muslim", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const json body =
        getJson(*server, "/en/Api/internal-content?" + c.query + "&last_content_id=null");
    EXPECT_EQ(ids(body), c.ids);
    EXPECT_TRUE(body["links"]["next"].is_null());
  }
}

// The comparison is strict, so a content updated in the very second given is left out.
TEST(ContentPages, UpdateDateListsOnlyContentsUpdatedAfterTheLastOneGiven) {
  json undated = makeContent(4, "en", {kMuslim});
  // A content without a date is listed only when no update_date is given; any date leaves it out,
  // however early.
  undated.erase("updated_at");
  auto server = startServer(corpusWith({
      makeContent(1, "en", {kMuslim}, "2024-01-01 00:00:00"),
      makeContent(2, "en", {kMuslim}, "2024-06-01 12:00:00"),
      makeContent(3, "en", {kMuslim}, "2025-01-01 00:00:00"),
      undated,
  }));

  const struct {
    std::string dates;
    std::vector<int> ids;
  } cases[] = {
      {"", {1, 2, 3, 4}},
      {"&update_date=2024-06-01%2012:00:00", {3}},   // the same second is not later
      {"&update_date=2024-06-01+11:59:59", {2, 3}},  // "+" is a space too
      {"&update_date=2023-12-31%2023:59:59", {1, 2, 3}},
      {"&update_date=2024-03-01%2000:00:00&update_date=2024-12-01%2000:00:00", {3}},
      // The last one given counts, whatever its value.
      {"&update_date=2024-12-01%2000:00:00&update_date=2024-03-01%2000:00:00", {2, 3}},
      {"&update_date=2030-01-01%2000:00:00", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dates);
    const json body = getJson(
        *server, "/en/Api/internal-content?lang=en&q=muslim" + c.dates + "&last_content_id=null");
    EXPECT_EQ(ids(body), c.ids);
  }
}

// The parameter is checked for its form only: "null" and numbers pass, and all three contents come
// back even for an id that the corpus does not have.
TEST(ContentPages, LastContentIdIsAcceptedButDoesNotFilter) {
  auto server =
      startServer(corpusWith({makeContent(1, "en", {kMuslim}), makeContent(2, "en", {kMuslim}),
                              makeContent(3, "en", {kMuslim})}));
  for (const std::string id : {"null", "0", "2", "123456"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(
        ids(getJson(*server, "/en/Api/internal-content?lang=en&q=muslim&last_content_id=" + id)),
        (std::vector<int>{1, 2, 3}));
  }
}

// Giving lang, q or page twice is refused, unlike update_date, where the last one counts. A date
// needs its time, a space between the two and a real month.
TEST(ContentPages, MalformedQueriesAreRefused) {
  auto server = startServer(corpusWith({makeContent(1, "en", {kMuslim})}));
  for (const std::string query : {
           "q=muslim",
           "lang=",
           "lang=en&lang=fr",
           "lang=en&q=other",
           "lang=en&q=muslim&q=muslim",
           "lang=en&page=0",
           "lang=en&page=two",
           "lang=en&page=-1",
           "lang=en&page=1&page=2",
           "lang=en&update_date=2024-13-01%2000:00:00",
           "lang=en&update_date=2024-01-01",
           "lang=en&update_date=2024-01-01T00:00:00",
           "lang=en&last_content_id=",
           "lang=en&last_content_id=abc",
       }) {
    SCOPED_TRACE(query);
    const json body = getJson(*server, "/en/Api/internal-content?" + query, 400);
    EXPECT_TRUE(body.contains("message"));
  }
}

// The attachments cover the three ways a size is found: given in the corpus it is kept, missing it
// is taken from the file's length, and with no such file it is null.
TEST(ContentObjects, GoOnTheWireAsInTheCorpusWithTheServerAddressFilledIn) {
  json content = makeContent(1, "en", {kMuslim});
  content["attachments"] = json::array({
      {{"url", "{server}/storage/contents/a.pdf"},
       {"order", 1},
       {"extension", "PDF"},
       {"description", "no size given, file known"}},
      {{"url", "{server}/storage/contents/missing.pdf"},
       {"order", 2},
       {"extension", "PDF"},
       {"description", "no size given, no file"}},
      {{"url", "https://apps.example.invalid/get?app=1"},
       {"order", 3},
       {"size", "1 MB"},
       {"extension", "LINK"},
       {"description", "a link"}},
  });
  content["image"] = "images/a.png";
  Corpus corpus = corpusWith({content});
  // Files are keyed by their path below "/storage/", so this entry belongs to the first attachment
  // and its 1234 bytes become the size.
  corpus.files["contents/a.pdf"] = std::string(1234, 'x');

  json expected = content;
  // The update date serves the date filter and is not sent to clients. The image path goes out
  // unchanged.
  expected.erase("updated_at");
  auto server = startServer(corpus);
  const std::string base = server->baseUrl();
  expected["attachments"][0]["url"] = base + "/storage/contents/a.pdf";
  expected["attachments"][0]["size"] = 1234;
  expected["attachments"][1]["url"] = base + "/storage/contents/missing.pdf";
  expected["attachments"][1]["size"] = nullptr;

  const json body = getJson(*server, "/en/Api/internal-content?lang=en&q=muslim");
  ASSERT_EQ(body["data"].size(), 1u);
  EXPECT_EQ(body["data"][0], expected);
}

// The requests still go to the server's own address; only the addresses inside the answers use the
// public base.
TEST(ContentObjects, PublicBaseReplacesTheRequestsHost) {
  json content = makeContent(1, "en", {kMuslim});
  content["attachments"] = json::array({{{"url", "{server}/storage/a.pdf"},
                                         {"order", 1},
                                         {"size", 1},
                                         {"extension", "PDF"},
                                         {"description", ""}}});
  Options options;
  options.publicBase = "http://content.example.invalid";
  // One more than the 20 of a page, so that the answer has a next link to check.
  std::vector<json> contents(21, content);
  auto server = startServer(corpusWith(contents), options);
  const json body = getJson(*server, "/en/Api/internal-content?lang=en&q=muslim");
  EXPECT_EQ(body["data"][0]["attachments"][0]["url"],
            "http://content.example.invalid/storage/a.pdf");
  EXPECT_EQ(body["links"]["next"],
            "http://content.example.invalid/en/Api/internal-content?lang=en&q=muslim&page=2");
}

TEST(CorpusDocuments, RejectMalformedCorpora) {
  const std::vector<json> broken = {
      json::array(),
      json{{"contents", "not a list"}},
      json{{"languages", {{"abr", "en"}}}},
      json{{"contents", json::array({"not an object"})}},
      json{{"contents", json::array({{{"id", 1}, {"updated_at", "yesterday"}}})}},
  };
  for (const json& document : broken) {
    SCOPED_TRACE(document.dump());
    // Reading the document and building the server both stand inside the check, so the error may
    // come from either step.
    EXPECT_THROW(
        {
          Options options;
          options.content = Corpus::fromJson(document);
          ContentServer server(std::move(options));
        },
        CorpusError);
  }
}

// The target is kept as it was sent, while path and param give the split and decoded forms.
// Refused requests are logged like any other.
TEST(RequestLog, RecordsEveryRequestWithItsRawTargetAndStatus) {
  auto server = startServer(corpusWith({makeContent(1, "en", {kMuslim})}));
  getJson(*server, "/en/Api/languages");
  getJson(*server, "/en/Api/internal-content?lang=en&update_date=2024-01-01%2000:00:00");
  getJson(*server, "/en/Api/internal-content?lang=", 400);
  auto client = testing::clientFor(*server);
  // A 404 still counts as a result here; only a request without a response would fail this check.
  ASSERT_TRUE(client.Head("/storage/none.png"));

  const auto log = server->requestLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].target, "/en/Api/languages");
  EXPECT_EQ(log[0].status, 200);
  EXPECT_EQ(log[1].target, "/en/Api/internal-content?lang=en&update_date=2024-01-01%2000:00:00");
  EXPECT_EQ(log[1].path, "/en/Api/internal-content");
  EXPECT_EQ(log[1].param("update_date"), "2024-01-01 00:00:00");
  EXPECT_EQ(log[1].pathCount, 1);
  // The count includes the request itself and ignores the query, so the second request to this
  // path has 2 although its target is new.
  EXPECT_EQ(log[2].pathCount, 2);
  EXPECT_EQ(log[2].status, 400);
  EXPECT_EQ(log[3].method, "HEAD");
  EXPECT_EQ(log[3].status, 404);

  server->clearRequestLog();
  getJson(*server, "/en/Api/languages");
  const auto fresh = server->requestLog();
  ASSERT_EQ(fresh.size(), 1u);
  // Clearing the log also resets the counters: this path was requested before, yet it counts from
  // 1 again.
  EXPECT_EQ(fresh[0].pathCount, 1);
}

}  // namespace
}  // namespace vexalo::content_server
