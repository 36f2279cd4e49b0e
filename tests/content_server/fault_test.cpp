// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "test_support.h"

namespace vexalo::content_server {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::makeContent;

// A server with two pages of English contents and two storage files.
class Faults : public ::testing::Test {
 protected:
  // The two files have the same length but different letters. Their 1000 bytes are the declared
  // length that the drop and stall tests expect.
  Faults() {
    std::vector<json> contents;
    for (int id = 1; id <= 45; ++id) contents.push_back(makeContent(id, "en", {kMuslimCategory}));
    Corpus corpus = testing::corpusWith(contents);
    corpus.files["contents/a.pdf"] = std::string(1000, 'a');
    corpus.files["contents/b.pdf"] = std::string(1000, 'b');
    Options options;
    options.content = std::move(corpus);
    server = std::make_unique<ContentServer>(std::move(options));
    server->start();
  }

  // Returns -1 when no response arrived, which cannot be mistaken for an HTTP status.
  int status(const std::string& target) {
    auto client = testing::clientFor(*server);
    const auto got = client.Get(target);
    return got ? got->status : -1;
  }

  // What a client sees of a transfer: the declared length, the bytes that
  // arrived and whether the transfer ended cleanly.
  struct Transfer {
    // Stays 0 if the transfer ends before the response headers arrive.
    int status = 0;
    std::string declaredLength;
    std::size_t received = 0;
    httplib::Error error = httplib::Error::Success;
  };

  // Counts the bytes as they arrive instead of reading a finished body, so the count survives a
  // transfer that breaks off. The timeout limits each wait for data, not the whole transfer.
  Transfer fetch(const std::string& target, std::chrono::milliseconds readTimeout = 5000ms) {
    auto client = testing::clientFor(*server);
    client.set_read_timeout(readTimeout);
    Transfer transfer;
    const auto result = client.Get(
        target,
        [&](const httplib::Response& response) {
          transfer.status = response.status;
          transfer.declaredLength = response.get_header_value("Content-Length");
          // Returning true lets the transfer go on; false would cancel it and show up as an error
          // of the client's own.
          return true;
        },
        [&](const char*, std::size_t length) {
          transfer.received += length;
          return true;
        });
    transfer.error = result.error();
    return transfer;
  }

  std::unique_ptr<ContentServer> server;
  const std::string page = "/en/Api/internal-content?lang=en&q=muslim&last_content_id=null";
};

// The hook is asked for each request and sees counters that already include it. With pathCount <=
// 2 the first two requests for the languages fail and the third succeeds.
TEST_F(Faults, HookChoosesByPathQueryAndCounters) {
  server->setFaultHook([](const RequestInfo& request) {
    if (request.path == "/en/Api/internal-content" && request.param("page") == "2") {
      return Fault::withStatus(500);  // the second page fails every time
    }
    if (request.path == "/en/Api/languages" && request.pathCount <= 2) {
      return Fault::withStatus(503);  // the first two attempts fail
    }
    if (request.path == "/storage/contents/a.pdf") return Fault::withStatus(404);
    return Fault::none();
  });

  const struct {
    std::string target;
    int status;
  } sequence[] = {
      {page, 200},
      {page + "&page=2", 500},
      {page + "&page=2", 500},
      {page + "&page=3", 200},
      {"/en/Api/languages", 503},
      {"/en/Api/languages", 503},
      {"/en/Api/languages", 200},
      {"/storage/contents/a.pdf", 404},
      {"/storage/contents/a.pdf", 404},
      {"/storage/contents/b.pdf", 200},
  };
  for (const auto& step : sequence) {
    SCOPED_TRACE(step.target);
    EXPECT_EQ(status(step.target), step.status);
  }
  const auto log = server->requestLog();
  ASSERT_EQ(log.size(), std::size(sequence));
  // The third request is the second for page 2, so its target count is 2. The fourth has a new
  // target but is the fourth on the same path, whatever the query.
  EXPECT_EQ(log[2].targetCount, 2);
  EXPECT_EQ(log[3].pathCount, 4);
}

TEST_F(Faults, InjectedStatusCarriesAJsonError) {
  server->setFaultHook([](const RequestInfo&) { return Fault::withStatus(404); });
  const json body = testing::getJson(*server, "/en/Api/languages", 404);
  EXPECT_TRUE(body.contains("message"));
}

// Only the body is replaced: the status stays 200 and the type stays JSON, so a client has to
// notice the wrong types by itself.
TEST_F(Faults, RawBodyReplacesTheAnswer) {
  const std::string wrongTypes = R"({"data": "not a list", "links": 5})";
  server->setFaultHook([&](const RequestInfo&) { return Fault::withBody(wrongTypes); });
  auto client = testing::clientFor(*server);
  const auto got = client.Get(page);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, wrongTypes);
  EXPECT_EQ(got->get_header_value("Content-Type"), "application/json");
}

// The declared length stays that of the full body, which is how the client can tell that bytes are
// missing. A drop after 0 bytes still sends the headers.
TEST_F(Faults, DropSendsTheFullLengthButOnlyPartOfTheBody) {
  const struct {
    std::string target;
    Fault fault;
    std::string declared;
    std::size_t received;
  } cases[] = {
      {"/storage/contents/a.pdf", Fault::dropAfter(100), "1000", 100},
      {"/storage/contents/a.pdf", Fault::dropAfter(0), "1000", 0},
      {"/storage/contents/a.pdf",
       [] {
         // A replaced body and a drop work together: the length declared is that of the new body,
         // 500, and 250 bytes of it arrive.
         Fault f = Fault::withBody(std::string(500, 'z'));
         f.dropAfterBytes = 250;
         return f;
       }(),
       "500", 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.received);
    // The hook refers to an element of cases, which outlives the fetch and the loop.
    server->setFaultHook([&](const RequestInfo&) { return c.fault; });
    const Transfer transfer = fetch(c.target);
    EXPECT_EQ(transfer.declaredLength, c.declared);
    EXPECT_EQ(transfer.received, c.received);
    EXPECT_NE(transfer.error, httplib::Error::Success);
  }

  // A JSON page cut short cannot be read as a page.
  server->setFaultHook([](const RequestInfo&) { return Fault::dropAfter(10); });
  const Transfer cut = fetch(page);
  EXPECT_EQ(cut.received, 10u);
  EXPECT_NE(cut.error, httplib::Error::Success);

  // A drop past the end of the body changes nothing.
  server->setFaultHook([](const RequestInfo&) { return Fault::dropAfter(5000); });
  const Transfer whole = fetch("/storage/contents/b.pdf");
  EXPECT_EQ(whole.received, 1000u);
  EXPECT_EQ(whole.error, httplib::Error::Success);
}

// The stall is far longer than the client's 200 ms, so the timeout comes first and no byte is
// received. The other endpoint answers within the same limit, which shows that the stall holds for
// the chosen path only.
TEST_F(Faults, StallBeforeTheAnswerTripsAReadTimeout) {
  server->setFaultHook([](const RequestInfo& request) {
    return request.path == "/en/Api/languages" ? Fault::stallBefore(1500ms) : Fault::none();
  });
  const Transfer stalled = fetch("/en/Api/languages", 200ms);
  EXPECT_EQ(stalled.error, httplib::Error::Read);
  EXPECT_EQ(stalled.received, 0u);

  const Transfer normal = fetch("/en/Api/get-priorities", 200ms);
  EXPECT_EQ(normal.error, httplib::Error::Success);
}

// A far server: every answer, pages and files alike, starts after the
// delay; a client that cannot wait that long gets nothing.
TEST_F(Faults, EveryAnswerWaitsTheAnswerDelay) {
  server->setAnswerDelay(1500ms);
  for (const char* target : {"/en/Api/languages", "/storage/contents/a.pdf"}) {
    SCOPED_TRACE(target);
    const Transfer early = fetch(target, 200ms);
    EXPECT_EQ(early.error, httplib::Error::Read);
    EXPECT_EQ(early.received, 0u);
  }
  const Transfer patient = fetch("/storage/contents/a.pdf", 5000ms);
  EXPECT_EQ(patient.error, httplib::Error::Success);
  EXPECT_EQ(patient.received, 1000u);

  // The delay stays in force until it is set again; back at zero, the short timeout is enough.
  server->setAnswerDelay(0ms);
  EXPECT_EQ(fetch("/en/Api/languages", 200ms).error, httplib::Error::Success);
}

// The headers and the first 64 bytes get through before the pause. A client that gives up thus
// holds a partial file, unlike with a stall before the answer.
TEST_F(Faults, StallMidBodySendsTheFirstBytesThenWaits) {
  server->setFaultHook([](const RequestInfo&) { return Fault::stallMidBody(64, 1500ms); });
  const Transfer stalled = fetch("/storage/contents/a.pdf", 200ms);
  EXPECT_EQ(stalled.declaredLength, "1000");
  EXPECT_EQ(stalled.received, 64u);
  EXPECT_EQ(stalled.error, httplib::Error::Read);

  // A patient client gets everything after the pause.
  server->setFaultHook([](const RequestInfo&) { return Fault::stallMidBody(64, 100ms); });
  const Transfer waited = fetch("/storage/contents/a.pdf", 5000ms);
  EXPECT_EQ(waited.received, 1000u);
  EXPECT_EQ(waited.error, httplib::Error::Success);
}

TEST_F(Faults, StopEndsAStallAtOnce) {
  server->setFaultHook([](const RequestInfo&) { return Fault::stallBefore(60s); });
  // The fetch blocks, so it runs on a thread of its own while this one stops the server. Its
  // timeout of 120 s is longer than the 60 s stall, so the client cannot be the one that ends the
  // wait.
  auto pending =
      std::async(std::launch::async, [this] { return fetch("/en/Api/languages", 120000ms); });
  // Wait until the request is inside its stall.
  while (server->requestLog().empty()) std::this_thread::sleep_for(5ms);
  // The clock starts only once the request is in the log, so the time measured is that of the stop
  // and of the client's return.
  const auto before = std::chrono::steady_clock::now();
  server->stop();
  const Transfer transfer = pending.get();
  // Far below the stall: without the wake-up, stop would wait the whole minute.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
  EXPECT_NE(transfer.status, 200);  // the stalled request never got its answer
  EXPECT_FALSE(server->isRunning());
}

// An exception in the hook becomes a 500 for that request and leaves the server running. Setting a
// null hook removes it, and the same path answers normally again.
TEST_F(Faults, AFailingHookAnswers500) {
  server->setFaultHook([](const RequestInfo&) -> Fault { throw std::runtime_error("boom"); });
  EXPECT_EQ(status("/en/Api/languages"), 500);
  server->setFaultHook(nullptr);
  EXPECT_EQ(status("/en/Api/languages"), 200);
}

}  // namespace
}  // namespace vexalo::content_server
