// SPDX-License-Identifier: GPL-3.0-or-later
// A content server that lies: every answer below is a failed request, a
// skipped item or a refused redirect, and never a crash, a loop, a flood, a
// forged log line or a row that points at a missing file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>

#include "content_server/hostile_answers.h"
#include "engine_fixture.h"
#include "peak_memory.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

// Sixty thousand nested lists: about 120 KB that no recursive walk survives.
std::string deeplyNested() { return std::string(60'000, '[') + std::string(60'000, ']'); }

// Twenty million empty objects: a 60 MB page.
constexpr std::uint64_t kEmptyObjects = 20'000'000;

// The same substring as in contentQueries, so the requests that get a fault are the ones the
// checks count.
bool isContentList(const cs::RequestInfo& request) {
  return request.path.find("/internal-content") != std::string::npos;
}

// Every content page answered with `fault`, everything else as usual.
std::function<cs::Fault(const cs::RequestInfo&)> contentPagesAre(cs::Fault fault) {
  // The fault is captured by value because the returned hook is called long after this function's
  // argument is gone.
  return [fault](const cs::RequestInfo& request) { return isContentList(request) ? fault : cs::Fault::none(); };
}

// A first page with no contents whose links promise another.
std::string emptyPageNumbered(const std::string& number) {
  // The number is pasted in as text, so values that fit no integer type, such as
  // 18446744073709551615, reach the engine digit for digit.
  return R"({"data": [], "links": {"next": "more"}, "meta": {"current_page": )" + number + "}}";
}

// The files are derived last, from the finished contents, so attachments that a case added by hand
// get their bytes as well.
cs::Corpus corpusOf(std::vector<json> contents) {
  cs::Corpus corpus = baseCorpus();
  corpus.contents = json(std::move(contents));
  addFilesFor(corpus);
  return corpus;
}

// With makeContent's defaults each content has one attachment and one picture, hence the threes
// that the checks expect.
cs::Corpus threeContents() {
  return corpusOf({makeContent(1, "fr", true, false), makeContent(2, "fr", true, false),
                   makeContent(3, "fr", true, false)});
}

// Runs many cases inside one test, so it clears its own state between them instead of relying on
// TearDown. The foreign server is left running by reset() and is shared by the cases.
class HostileServerTest : public EngineTest {
 protected:
  // Everything of the previous case goes: engine, server, working folder.
  void reset() {
    // The engine goes first: it has its database open in the folder emptied below, and may still
    // be talking to the server.
    engine.reset();
    if (server) server->stop();
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    // Limits set by one case's configure, such as a one-second API timeout, must not reach the
    // next case.
    options = SynchronizerOptions{};
  }

  int countLines(const std::string& line) {
    int n = 0;
    for (const std::string& message : log()) n += message == line ? 1 : 0;
    return n;
  }

  // For messages whose end varies, such as a refused address followed by its path.
  bool logHasLineStartingWith(const std::string& prefix) {
    for (const std::string& message : log())
      if (message.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Rows of content_attachments with a file that is not on the disk.
  int rowsWithMissingFiles() {
    int missing = 0;
    for (const Row& row : db().query("SELECT file FROM content_attachments WHERE file IS NOT NULL")) {
      const std::string file = row["file"].asText();  // "/storage/contents/<id>/<name>"
      // The leading slash has to go: joining a path with an absolute one drops the left side, and
      // the check would look in the root directory.
      missing += fs::exists(dir.path() / file.substr(1)) ? 0 : 1;
    }
    return missing;
  }

  // Counts what the rows claim, not what is on the disk, so checks pair it with
  // rowsWithMissingFiles.
  std::int64_t attachmentsWithFiles() {
    return db().query("SELECT count(*) AS n FROM content_attachments WHERE file IS NOT NULL").at(0)["n"].asInt();
  }
  std::int64_t contentsWithPictures() {
    return db().query("SELECT count(*) AS n FROM contents WHERE image IS NOT NULL").at(0)["n"].asInt();
  }

  // A second server on another port, holding the same files.
  std::unique_ptr<cs::ContentServer> foreign;
};

// The case's corpus served, its fault injected, the engine started, French
// queued and one pass run.
struct HostileCase {
  const char* what;
  std::function<cs::Corpus()> corpus;
  std::function<cs::Fault(const cs::RequestInfo&)> fault;
  // Runs after the pass with engine and server still up, so it can read the database, the log and
  // the request log.
  std::function<void()> check;
  // Runs before startEngine, which then sets its own fields over these.
  std::function<void(SynchronizerOptions&)> configure = {};
  // False where the languages never arrive, because queue needs the language's row.
  bool queueFrench = true;
};

TEST_F(HostileServerTest, EveryLieEndsAsAFailedRequestOrASkippedItem) {
  cs::Options foreignOptions;
  foreignOptions.content = threeContents();
  // It holds the same files, so a redirect that was followed would succeed and show in its request
  // log.
  foreign = std::make_unique<cs::ContentServer>(std::move(foreignOptions));
  foreign->start();
  const std::string foreignBase = foreign->baseUrl();
  // An answer refused as a whole is tried three times before the engine gives up on the page, and
  // no content is stored.
  const auto onlyThreeContentTries = [this] {
    EXPECT_EQ(contentQueries().size(), 3u);
    EXPECT_EQ(log().back(), "Null RESPONSE");
    EXPECT_EQ(count("contents"), 0);
  };
  // The request count tells the two kinds of failure apart: a readable page with a bad number is
  // not asked for again, unlike a refused answer.
  const auto pageFailsWith = [this](std::size_t contentRequests, const std::string& cause) {
    EXPECT_EQ(contentQueries().size(), contentRequests);
    const auto lines = log();
    // The indexes below are unsigned, so a shorter log would wrap around; the ASSERT leaves the
    // lambda first.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Page: null");
    EXPECT_EQ(lines[lines.size() - 2], "Cause: " + cause);
    EXPECT_EQ(lines.back(), "Null RESPONSE");
  };
  const auto pageOutOfRange = [&] { pageFailsWith(1, "no current page from 1 to 2147483647"); };
  // Hooks below hold this string by reference, so it has to outlive the server's use of them.
  const std::string deep = deeplyNested();
  // One item lacks the keys and the other has them as null, which are two different paths for a
  // reader.
  const json keyless = json::array({json::object(), {{"abr", nullptr}, {"key", nullptr}, {"name", nullptr}}});
  const cs::Fault bomb = cs::hostile::gzipBombPage(kEmptyObjects);
  // 250 bytes fit the usual 255-byte limit for a file name but leave room for five more, too few
  // for a suffix like ".vexalo-part" with its twelve.
  const std::string longName = std::string(246, 'n') + ".pdf";  // 250 bytes

  const std::vector<HostileCase> cases = {
      // The memory cases come first: the peak of the process only grows.
      {"a 60 MB answer of empty objects", threeContents,
       contentPagesAre(cs::hostile::emptyObjectsPage(kEmptyObjects)),
       [&] {
         onlyThreeContentTries();
         // Twenty million nlohmann values at 16 bytes each would take 320 MB, so staying under 150
         // means the answer was never built in full.
         EXPECT_LT(peakMemoryMegabytes(), 150);
         // A log line for each item would run to millions.
         EXPECT_LT(log().size(), 100u);
       }},
      {"a gzip body of about 60 KB that unpacks to 60 MB", threeContents,
       contentPagesAre(bomb),
       [&] {
         // The small transfer size must not mislead the engine: the limit has to hold for the
         // unpacked bytes.
         onlyThreeContentTries();
         EXPECT_LT(peakMemoryMegabytes(), 150);
       }},
      {"a description nested 60,000 levels deep", threeContents,
       [&deep](const cs::RequestInfo& request) {
         if (!isContentList(request)) return cs::Fault::none();
         json content = makeContent(1, "fr", true, false);
         // A marker stands in for the nested lists, since dumping a json value that deep would
         // itself recurse 60,000 levels.
         content["description"] = "@deep@";
         std::string page = json{{"data", {content}}, {"links", {{"next", nullptr}}}}.dump();
         // Eight characters are replaced, the six of the marker and its two quotes, so the lists
         // become a bare value and not a string.
         page.replace(page.find("\"@deep@\""), 8, deep);
         return cs::Fault::withBody(page);
       },
       onlyThreeContentTries},
      {"an unused top-level key nested 60,000 levels deep", threeContents,
       contentPagesAre(cs::Fault::withBody(R"({"data": [], "links": {"next": null}, "unused": )" + deep + "}")),
       onlyThreeContentTries},
      {"a language nested 60,000 levels deep", threeContents,
       [&deep](const cs::RequestInfo& request) {
         return request.path.find("/languages") != std::string::npos
                    ? cs::Fault::withBody(R"({"data": [{"abr": "fr", "locale": "ar", "name_en": )" + deep + "}]}")
                    : cs::Fault::none();
       },
       [this] {
         EXPECT_EQ(count("languages"), 0);
         // These lines come from the startup alone, as this case queues nothing and runs no pass.
         EXPECT_EQ(countLines("Languages: no answer: answer refused: nested deeper than 64 levels"), 12);
       },
       {}, false},
      {"reference items without their key", threeContents,
       [&keyless](const cs::RequestInfo& request) {
         const cs::Corpus corpus = baseCorpus();
         json list;
         if (request.path.find("/languages") != std::string::npos) {
           list = corpus.languages;
         } else if (request.path.find("/content-types") != std::string::npos) {
           list = corpus.contentTypes;
         } else if (request.path.find("/get-priorities") != std::string::npos) {
           list = corpus.priorities;
         } else {
           return cs::Fault::none();
         }
         // Two items 500 times over put 1,000 useless entries behind the good ones, yet the tables
         // must hold just the good ones.
         for (int i = 0; i < 500; ++i) list.insert(list.end(), keyless.begin(), keyless.end());
         // The languages come wrapped in "data", while the other two lists are sent as bare
         // arrays.
         return cs::Fault::withBody(request.path.find("/languages") != std::string::npos
                                        ? json{{"data", list}}.dump()
                                        : list.dump());
       },
       [this] {
         EXPECT_EQ(count("languages"), 3);
         EXPECT_EQ(count("content_types"), 3);
         EXPECT_EQ(count("priorities"), 2);
         EXPECT_EQ(count("contents"), 3);  // and the download goes on
       }},
      {"a page number that does not advance", threeContents,
       contentPagesAre(cs::Fault::withBody(emptyPageNumbered("1"))),
       [&] { pageFailsWith(2, "page 1 follows page 1"); }},
      {"a page number beyond 64 bits", threeContents,
       contentPagesAre(cs::Fault::withBody(emptyPageNumbered("18446744073709551615"))),
       pageOutOfRange},
      {"the largest 64-bit page number", threeContents,
       contentPagesAre(cs::Fault::withBody(emptyPageNumbered("9223372036854775807"))),
       pageOutOfRange},
      {"page number 0", threeContents,
       contentPagesAre(cs::Fault::withBody(emptyPageNumbered("0"))),
       pageOutOfRange},
      {"a negative page number", threeContents,
       contentPagesAre(cs::Fault::withBody(emptyPageNumbered("-1"))),
       pageOutOfRange},
      {"the last page number that has a next one", threeContents,
       contentPagesAre(cs::Fault::withBody(emptyPageNumbered("2147483647"))),
       [&] {
         pageFailsWith(2, "page 2147483647 follows page 2147483647");
         // 2147483647 is the largest 32-bit signed number and still accepted as a current page.
         // The next page is one more, so it has to be computed in a wider type or it would turn
         // negative.
         EXPECT_NE(contentQueries().back().find("&page=2147483648"), std::string::npos);
       }},
      {"an API request redirected to another server", threeContents,
       [&foreignBase](const cs::RequestInfo& request) {
         // The target carries the query along, so the other server would receive the complete
         // request.
         return isContentList(request) ? cs::Fault::redirectTo(foreignBase + request.target) : cs::Fault::none();
       },
       [&] {
         onlyThreeContentTries();
         EXPECT_TRUE(foreign->requestLog().empty());
       }},
      {"an API request redirected within the server", threeContents,
       [](const cs::RequestInfo& request) {
         // The first request for a target is sent back to the same address and the repeat gets the
         // real answer, so the redirect ends after one step.
         return isContentList(request) && request.targetCount == 1 ? cs::Fault::redirectTo(request.target)
                                                                   : cs::Fault::none();
       },
       [this] { EXPECT_EQ(count("contents"), 3); }},
      {"pictures redirected to another server", threeContents,
       [&foreignBase](const cs::RequestInfo& request) {
         return request.path.find("/storage/images/") == 0 ? cs::Fault::redirectTo(foreignBase + request.target)
                                                           : cs::Fault::none();
       },
       [&] {
         EXPECT_EQ(count("contents"), 3);
         // A refused picture costs the content its image but not its row.
         EXPECT_EQ(contentsWithPictures(), 0);
         EXPECT_TRUE(logHasLineStartingWith("Cause: redirect away from the server refused: " + foreignBase));
         // From here on the database helpers cannot be used, so the checks that need them stand
         // above.
         engine.reset();  // the background attempts end too
         EXPECT_TRUE(foreign->requestLog().empty());
       }},
      {"attachments redirected to another server", threeContents,
       [&foreignBase](const cs::RequestInfo& request) {
         return request.path.find("/storage/contents/") == 0 ? cs::Fault::redirectTo(foreignBase + request.target)
                                                             : cs::Fault::none();
       },
       [&] {
         // Attachments may live anywhere: the files come from the other server.
         EXPECT_EQ(attachmentsWithFiles(), 3);
         EXPECT_EQ(rowsWithMissingFiles(), 0);
         // One request for each attachment; the pictures still came from the first server.
         EXPECT_EQ(foreign->requestLog().size(), 3u);
       }},
      {"a content name holding a line break and a forged line",
       [] {
         json content = makeContent(1, "fr", true, false);
         // Unescaped, the text after the break would read as a log entry of its own, and the
         // escape sequence would clear a terminal showing the log.
         content["name"] = "Book\n2020-01-01 00:00:00 - SYNC OPERATION 1 FLUSHED\r\x1b[2J";
         return corpusOf({content});
       },
       [](const cs::RequestInfo&) { return cs::Fault::none(); },
       [this] {
         EXPECT_EQ(count("contents"), 1);
         // Reads the raw file because log() returns messages already parsed, which could hide a
         // stray line.
         std::istringstream raw(readFile(dir.file("log.txt")));
         int lines = 0;
         for (std::string line; std::getline(raw, line); ++lines) {
           EXPECT_NE(line.rfind("2020-01-01 00:00:00", 0), 0u) << line;
           EXPECT_EQ(line.find('\r'), std::string::npos);
           EXPECT_EQ(line.find('\x1b'), std::string::npos);
         }
         // As many raw lines as parsed messages means that no message spilled over into a second
         // line.
         EXPECT_EQ(static_cast<std::size_t>(lines), log().size());
         // The control characters appear in the log as visible text, a backslash followed by a
         // letter or hex code.
         EXPECT_EQ(countLines("Inserting content Book\\n2020-01-01 00:00:00 - SYNC OPERATION 1 FLUSHED\\r\\x1b[2J"), 1);
       }},
      {"attachment names that look like temporary files, and a 250-byte name",
       [&longName] {
         // Starts without attachments, so the five names below are the only ones.
         json content = makeContent(1, "fr", true, false, 0);
         int order = 0;
         // Each name could collide with a temporary file for "x.pdf" if the engine kept one beside
         // the target.
         for (const std::string& name : std::vector<std::string>{"x.pdf.vexalo-part", "x.pdf", "x.pdf.part",
                                                                  "x.pdf.part.validator", longName})
           content["attachments"].push_back({{"url", "{server}/storage/contents/" + name}, {"order", ++order},
                                             {"size", 1}, {"extension", "PDF"}, {"description", name}});
         return corpusOf({content});
       },
       [](const cs::RequestInfo&) { return cs::Fault::none(); },
       [&] {
         EXPECT_EQ(attachmentsWithFiles(), 5);
         EXPECT_EQ(rowsWithMissingFiles(), 0);
         const fs::path folder = dir.path() / "storage/contents/1";
         // Every body contains its own URL, so a file overwritten by a neighbour would show here.
         EXPECT_EQ(readFile(folder / "x.pdf"), "%PDF-1.4 body of {server}/storage/contents/x.pdf");
         EXPECT_EQ(readFile(folder / longName), "%PDF-1.4 body of {server}/storage/contents/" + longName);
       }},
      {"an API answer dripping 2 bytes at a time", threeContents,
       [](const cs::RequestInfo& request) {
         if (!isContentList(request)) return cs::Fault::none();
         cs::Fault fault = cs::Fault::dripping(2, std::chrono::milliseconds(50));
         // The page is valid and would succeed if it arrived. At 2 bytes every 50 ms the 2,000
         // spaces alone take 50 seconds, far beyond the one-second limit set below.
         fault.body = R"({"data": [], "links": {"next": null}, "padding": ")" + std::string(2000, ' ') + "\"}";
         fault.contentType = "application/octet-stream";
         return fault;
       },
       [&] {
         onlyThreeContentTries();
       },
       [](SynchronizerOptions& options) {
         // 40 bytes a second passes any low-speed limit; only the time
         // limit of the whole answer ends each try.
         options.http.lowSpeedBytesPerSecond = 1;
         options.http.apiTimeoutSeconds = 1;
       }},
      {"a file dripping below 1 KiB/s is cut and resumed",
       [] {
         cs::Corpus corpus = corpusOf({makeContent(1, "fr", true, false)});
         // Padded after the files were made: at 100 bytes every 200 ms, or 500 a second, the 3,000
         // extra bytes take six seconds, long enough for the low-speed limit to cut in.
         for (auto& [path, bytes] : corpus.files)
           if (path.rfind("contents/", 0) == 0) bytes += std::string(3000, 'z');
         return corpus;
       },
       [](const cs::RequestInfo& request) {
         // Only the first request for a path drips, so the second try can finish the file.
         return request.path.find("/storage/contents/") == 0 && request.pathCount == 1
                    ? cs::Fault::dripping(100, std::chrono::milliseconds(200))
                    : cs::Fault::none();
       },
       [&] {
         EXPECT_EQ(rowsWithMissingFiles(), 0);
         EXPECT_EQ(attachmentsWithFiles(), 1);
         std::string range;
         // Each match overwrites the last, which leaves the range of the final attempt.
         for (const auto& request : server->requestLog())
           if (request.path.find("/storage/contents/") == 0) range = request.range;
         EXPECT_EQ(range.rfind("bytes=", 0), 0u) << "the second attempt asks for the rest";
         // A range from byte 0 would mean that nothing of the first attempt was kept.
         EXPECT_NE(range, "bytes=0-");
       },
       [](SynchronizerOptions& options) { options.http.lowSpeedSeconds = 1; }},
      {"source ids beyond 64 bits or negative",
       [] {
         json huge = makeContent(1, "fr", true, false);
         huge["source_id"] = std::numeric_limits<std::uint64_t>::max();
         json negative = makeContent(2, "fr", true, false);
         negative["source_id"] = -1;
         json beyond = makeContent(4, "fr", true, false);
         // Here the content's own id is too large while its source_id is fine, so both fields are
         // covered.
         beyond["id"] = std::numeric_limits<std::uint64_t>::max();
         return corpusOf({huge, negative, makeContent(3, "fr", true, false), beyond});
       },
       [](const cs::RequestInfo&) { return cs::Fault::none(); },
       [this] {
         EXPECT_EQ(count("contents"), 1);
         // The good content has bad ones before and after it, so a failing item neither stops the
         // page nor undoes its neighbours.
         EXPECT_EQ(db().query("SELECT source_content_id FROM contents").at(0)["source_content_id"], Value(3));
         EXPECT_EQ(countLines("Failed to update or insert this content"), 3);
         // Two, for the oversized source_id and the oversized id; the negative one has its own
         // cause.
         EXPECT_EQ(countLines("Cause: number 18446744073709551615 is out of range"), 2);
         EXPECT_EQ(countLines("Cause: source_id is negative"), 1);
       }},
  };

  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    startServer(c.corpus());
    // Set before the engine starts, because the startup already fetches the reference lists that
    // some cases falsify.
    server->setFaultHook(c.fault);
    // The foreign server outlives the cases, so requests from an earlier one would spoil the
    // counts.
    foreign->clearRequestLog();
    if (c.configure) c.configure(options);
    // The clock covers the startup as well as the pass, but not the building of the corpus.
    const auto started = std::chrono::steady_clock::now();
    startEngine();
    if (c.queueFrench) {
      queue("fr", true);
      engine->synchronize();
    }
    // Whatever the server does, a pass ends in a bounded time.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    c.check();
    // A failed ASSERT in startEngine or in a check ends only that function, so the loop has to
    // stop here by itself.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
