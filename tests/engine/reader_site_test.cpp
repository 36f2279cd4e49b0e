// SPDX-License-Identifier: GPL-3.0-or-later
// The browser reader's pages over a library the engine filled from the
// reference content server: routes, what each page shows, hostile texts kept
// as text, limits, headers, and a library that cannot be read.
#include "reader/reader_site.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine_fixture.h"
#include "server/query.h"
#include "share/library_share.h"

using namespace vexalo;
using namespace vexalo::fixture;
namespace fs = std::filesystem;

namespace {

// Each hostile text aims at a different place in a page: this one at plain element text, where an
// unescaped title would start a script. No browser runs here, so the tests look for the raw markup
// in the body.
constexpr const char* kHostileTitle = "<script>window.__pwned=1</script>";
// The leading quote and bracket would close an attribute value and its tag, so this text also
// catches a title printed unescaped inside an attribute.
constexpr const char* kHostileArabicTitle = "\"><img src=x onerror=window.__pwned=1>";
// The last hex escape ends at the '<', which is no hex digit, so the override stays three bytes of
// UTF-8 in front of the tag.
constexpr const char* kHostileAuthor = "\xE2\x80\xAE<b>rorrim</b>";  // a right-to-left override
constexpr const char* kHostileLink = "javascript:window.__pwned=1";

// Names are compared exactly, case included, and the first match wins. A missing header gives an
// empty string, which is how the tests check that one is not sent; an empty header would look the
// same.
std::string header(const server::Answer& answer, const std::string& name) {
  for (const auto& [key, value] : answer.headers)
    if (key == name) return value;
  return {};
}

// Every test gets its own served corpus, a library the engine has filled from it, and a reader
// site over those files. Requests go straight to the site object without a network, except in the
// share test at the end.
class ReaderSiteTest : public EngineTest {
 protected:
  // French for Muslims: 30 contents (two listing pages), one titled with
  // accents and one with harakat, one hostile; English is not held.
  void SetUp() override {
    // The later lines rely on position: contents[n] has source id n + 1, so the hostile content at
    // index 3 is looked up as source id 4. Anything put in front of the thirty would shift the
    // special cases.
    cs::Corpus corpus = baseCorpus();
    for (int i = 1; i <= 30; ++i) corpus.contents.push_back(makeContent(i, "fr", true, false, 1));
    corpus.contents[1]["name"] = "La prière du matin";
    corpus.contents[2]["name_ar"] = "الصَّلاة";
    json& hostile = corpus.contents[3];
    hostile["name"] = kHostileTitle;
    hostile["name_ar"] = kHostileArabicTitle;
    hostile["description"] = std::string(kHostileTitle) + " " + kHostileLink;
    hostile["authors"]["name"] = kHostileAuthor;
    // A second attachment whose address is a script. The content page must leave it out, while its
    // first attachment still opens as file 1.
    hostile["attachments"].push_back({{"url", kHostileLink}, {"order", 2}, {"extension", "html"}});
    // Source id 6 gets an attachment that is an address rather than a file, so its page has to
    // offer a link to follow.
    corpus.contents[5]["attachments"].push_back(
        {{"url", "https://video.example.invalid/watch?v=6"}, {"order", 2}, {"extension", "LINK"}});
    // The server offers this English content, but just "fr" is queued below. It stands for a
    // language that exists on the server and is absent from the library.
    corpus.contents.push_back(makeContent(101, "en", true, false, 1));
    addFilesFor(corpus);
    // The corpus is complete before the server takes it, and the synchronization must have
    // finished before contentId() below, which reads the rows it wrote.
    startServer(corpus);
    startEngine();
    queue("fr", true);
    engine->synchronize();
    hostileId = contentId(4);
    // The site gets the paths of the database and storage rather than the engine's objects, so it
    // reads the library from disk. Its log lines land in logged.
    site = std::make_unique<reader::ReaderSite>(reader::ReaderSite::Options{
        dir.file("vexalo_desktop.db"), dir.file("storage"),
        LibraryShare::defaultReaderFiles({}),
        [this](const std::string& line) { logged.push_back(line); }});
  }

  // Turns the server's id into the library's own id, the one the reader's addresses use; the two
  // need not be equal. With no such row at(0) throws, which fails the test at once.
  std::int64_t contentId(int sourceId) {
    return db().query("SELECT id FROM contents WHERE source_content_id == ?", {sourceId})
        .at(0)["id"].asInt();
  }

  // Builds the request by hand. "/en/read/fr/muslims?page=2" becomes the path
  // "/en/read/fr/muslims" and the query "page=2". The path is not percent-decoded here, so
  // "%2e%2e" reaches the site as written. An empty result means that the address is not the
  // reader's.
  std::optional<server::Answer> get(const std::string& target, std::string acceptLanguage = {}) {
    server::Request request;
    request.method = "GET";
    request.target = target;
    const std::size_t mark = target.find('?');
    // Without a '?' mark is npos, and substr(0, npos) is the whole target.
    request.path = target.substr(0, mark);
    if (mark != std::string::npos) {
      request.query = target.substr(mark + 1);
      request.params = server::parseQuery(request.query);
    }
    request.acceptLanguage = std::move(acceptLanguage);
    return site->answer(request);
  }

  // Uses EXPECT because the ASSERT macros need a function returning void. After a failure the test
  // goes on with whatever body there is, perhaps an empty one, in which checks that a text is
  // absent would pass; the failure is already recorded by then.
  std::string page(const std::string& target) {
    const auto answer = get(target);
    EXPECT_TRUE(answer) << target;
    EXPECT_EQ(answer ? answer->status : 0, 200) << target;
    return answer ? answer->body : std::string();
  }

  // Held by pointer so that a test can close the site and open another over changed files.
  std::unique_ptr<reader::ReaderSite> site;
  std::int64_t hostileId = 0;
  std::vector<std::string> logged;
};

// The ids cover the ways a number can go wrong: trailing text ("1x") is not read as 1, a minus
// sign is refused, and a value too large for a signed 64-bit integer is a plain 404. File numbers
// start at 1, so 0 is not found. Failed pages answer in HTML, failed files and assets in plain
// text.
TEST_F(ReaderSiteTest, AnswersItsOwnAddressesAndLeavesTheRest) {
  const std::string content = std::to_string(contentId(1));
  const struct {
    std::string target;
    int status;  // 0: not the reader's
    std::string type;
  } cases[] = {
      {"/en/read/", 200, "text/html; charset=utf-8"},
      {"/ar/read", 200, "text/html; charset=utf-8"},
      {"/en/read/fr/muslims", 200, "text/html; charset=utf-8"},
      {"/ar/read/fr/muslims?page=2", 200, "text/html; charset=utf-8"},
      {"/en/read/fr/non-muslims", 404, "text/html; charset=utf-8"},  // not held
      {"/en/read/en/muslims", 404, "text/html; charset=utf-8"},      // not downloaded
      {"/en/read/fr/everyone", 404, "text/html; charset=utf-8"},
      {"/en/read/content/" + content, 200, "text/html; charset=utf-8"},
      {"/en/read/content/" + content + "/file/1", 200, "text/html; charset=utf-8"},
      {"/en/read/content/" + content + "/file/2", 404, "text/html; charset=utf-8"},
      {"/en/read/content/999999", 404, "text/html; charset=utf-8"},
      {"/en/read/content/1x", 404, "text/html; charset=utf-8"},
      {"/en/read/content/-1", 404, "text/html; charset=utf-8"},
      {"/en/read/content/99999999999999999999", 404, "text/html; charset=utf-8"},
      {"/en/read/search?q=title", 200, "text/html; charset=utf-8"},
      {"/ar/read/about", 200, "text/html; charset=utf-8"},
      {"/reader/assets/COPYING.txt", 200, "text/plain; charset=utf-8"},
      {"/reader/file/" + content + "/1", 200, "application/pdf"},
      {"/reader/file/" + content + "/0", 404, "text/plain; charset=utf-8"},
      {"/reader/picture/" + content, 200, "image/png"},
      {"/reader/assets/reader.css", 200, "text/css; charset=utf-8"},
      {"/reader/assets/pdf_reader.js", 200, "text/javascript; charset=utf-8"},
      {"/reader/assets/../vexalo_desktop.db", 404, "text/plain; charset=utf-8"},
      {"/reader/assets/%2e%2e/x", 404, "text/plain; charset=utf-8"},
      {"/fr/read/", 0, ""},
      {"/en/Api/languages", 0, ""},
      {"/storage/contents/1/a.pdf", 0, ""},
  };
  for (const auto& c : cases) {
    const auto answer = get(c.target);
    // Here the optional itself must be empty, which differs from a 404: the reader leaves the
    // address to others. There is then no answer to look into, hence the continue.
    if (c.status == 0) {
      EXPECT_FALSE(answer) << c.target;
      continue;
    }
    // ASSERT, since the lines below dereference the answer; a failure ends the test and skips the
    // remaining cases.
    ASSERT_TRUE(answer) << c.target;
    EXPECT_EQ(answer->status, c.status) << c.target;
    EXPECT_EQ(answer->contentType, c.type) << c.target;
    EXPECT_EQ(header(*answer, "X-Content-Type-Options"), "nosniff") << c.target;
  }
}

// Weight decides, not order: in "en;q=0.2, AR;q=0.7" Arabic wins, and case does not matter. A
// language without an interface is passed over, so "fr;q=1, ar;q=0.5" gives Arabic. A weight of 0
// or an unreadable one counts as not wanted, and English is the fallback.
TEST_F(ReaderSiteTest, TheFirstAddressSendsTheBrowserToItsLanguage) {
  const struct {
    std::string acceptLanguage;
    std::string location;
  } cases[] = {
      {"", "/en/read/"},
      {"ar", "/ar/read/"},
      {"ar-SA,ar;q=0.9,en;q=0.8", "/ar/read/"},
      {"en-US,en;q=0.9,ar;q=0.8", "/en/read/"},
      {"fr-FR,fr;q=0.9", "/en/read/"},
      {"fr;q=1, ar;q=0.5", "/ar/read/"},
      {"en;q=0.2, AR;q=0.7", "/ar/read/"},
      {"ar;q=0", "/en/read/"},
      {"ar;q=bad", "/en/read/"},
  };
  for (const auto& c : cases) {
    const auto answer = get("/", c.acceptLanguage);
    ASSERT_TRUE(answer);
    // A temporary redirect, so a browser whose language setting changes is not held to an earlier
    // choice.
    EXPECT_EQ(answer->status, 302) << c.acceptLanguage;
    EXPECT_EQ(header(*answer, "Location"), c.location) << c.acceptLanguage;
  }
}

TEST_F(ReaderSiteTest, PagesSayWhatTheyHoldInBothLanguages) {
  const std::string home = page("/en/read/");
  EXPECT_NE(home.find("<html lang=\"en\" dir=\"ltr\">"), std::string::npos);
  EXPECT_NE(home.find("Learn your religion"), std::string::npos);
  EXPECT_NE(home.find("href=\"/en/read/fr/muslims\""), std::string::npos);
  // Nothing is held for non-Muslims.
  EXPECT_NE(home.find("No language completed yet"), std::string::npos);
  // The English content was on the server but not downloaded, so the home page must not link to
  // it.
  EXPECT_EQ(home.find("/en/read/en/"), std::string::npos);

  const std::string arabicHome = page("/ar/read/");
  EXPECT_NE(arabicHome.find("<html lang=\"ar\" dir=\"rtl\">"), std::string::npos);
  EXPECT_NE(arabicHome.find("تعلم دينك"), std::string::npos);
  EXPECT_NE(arabicHome.find("href=\"/en/read/\""), std::string::npos);  // the other language

  // 30 contents: two pages of 24 and 6, in the listing's order.
  const std::string first = page("/en/read/fr/muslims");
  EXPECT_NE(first.find("30 contents"), std::string::npos);
  // The closing '<' makes the match exact: without it "Title fr-1" would also be found in "Title
  // fr-10".
  EXPECT_NE(first.find("Title fr-1<"), std::string::npos);
  // With 24 to a page, number 25 is the first of the second page, so it shows an error of one in
  // either direction.
  EXPECT_EQ(first.find("Title fr-25<"), std::string::npos);
  EXPECT_NE(first.find("rel=\"next\" href=\"/en/read/fr/muslims?page=2\""), std::string::npos);
  const std::string second = page("/en/read/fr/muslims?page=2");
  EXPECT_NE(second.find("Title fr-25<"), std::string::npos);
  EXPECT_EQ(second.find("rel=\"next\""), std::string::npos);
  // A page past the last shows the last; nonsense shows the first.
  EXPECT_NE(page("/en/read/fr/muslims?page=99999").find("Title fr-30<"), std::string::npos);
  EXPECT_NE(page("/en/read/fr/muslims?page=abc").find("Title fr-1<"), std::string::npos);
  // Arabic titles in the Arabic interface.
  EXPECT_NE(page("/ar/read/fr/muslims").find("عنوان fr-1<"), std::string::npos);

  // Source id 5 is one that SetUp leaves unchanged, so its generated texts can be expected as they
  // are.
  const std::string content = page("/en/read/content/" + std::to_string(contentId(5)));
  // dir="auto" lets the browser take the direction from the title itself, which may differ from
  // that of the interface.
  EXPECT_NE(content.find("<h1 dir=\"auto\">Title fr-5</h1>"), std::string::npos);
  EXPECT_NE(content.find("Author 1"), std::string::npos);
  EXPECT_NE(content.find("Topic 2"), std::string::npos);
  EXPECT_NE(content.find("About fr-5"), std::string::npos);
  EXPECT_NE(content.find("Read Book"), std::string::npos);
  EXPECT_NE(content.find("download=\"fr-5-1.pdf\""), std::string::npos);
  EXPECT_NE(content.find("<svg class=\"qr\""), std::string::npos);
  EXPECT_NE(content.find("Material in Arabic"), std::string::npos);

  // What is absent shows nothing: the Arabic description (none here) and the
  // file of a link, which goes to its address instead.
  const std::string id = std::to_string(contentId(6));
  for (const std::string& target : {"/en/read/content/" + id, "/en/read/content/" + id + "?view=ar"})
    EXPECT_EQ(page(target).find("null"), std::string::npos) << target;
  EXPECT_NE(page("/en/read/content/" + id)
                .find("href=\"https://video.example.invalid/watch?v=6\">Open link</a>"),
            std::string::npos);
}

// Free software says so where its readers are: every page links the About
// page, which names the licence, links its text and lists the parts the
// serving program carries from others with their licences.
TEST_F(ReaderSiteTest, EveryPageLeadsToTheLicenceAndThePartsFromOthers) {
  const std::string content = std::to_string(contentId(1));
  // The literals are wrapped in std::string because the loop's braced list needs one type
  // throughout, and the joined addresses are already strings.
  for (const std::string& target : {std::string("/en/read/"), std::string("/en/read/fr/muslims"), "/en/read/content/" + content,
                                    "/en/read/content/" + content + "/file/1", std::string("/en/read/search?q=x")})
    EXPECT_NE(page(target).find("<footer class=\"foot\"><a href=\"/en/read/about\">About this program</a>"),
              std::string::npos)
        << target;
  EXPECT_NE(page("/ar/read/").find("<a href=\"/ar/read/about\">عن هذا البرنامج</a>"), std::string::npos);

  const struct {
    std::string target;
    std::vector<std::string> says;
  } cases[] = {
      {"/en/read/about",
       {"<h1>About this program</h1>", "Copyright 2026 The Vexalo Desktop developers", "ABSOLUTELY NO WARRANTY",
        "GNU General Public License, version 3", "href=\"/reader/assets/COPYING.txt\"", "(GPL-3.0-or-later)",
        "<bdi>PDF.js</bdi> <span dir=\"ltr\">(Apache-2.0)</span>", "OpenJPEG decodes JPEG 2000",
        "<bdi>Mustache (kainjow)</bdi> <span dir=\"ltr\">(BSL-1.0)</span>", "href=\"/ar/read/about\""}},
      {"/ar/read/about",
       {"<h1>عن هذا البرنامج</h1>", "حقوق النشر 2026 لمطوري Vexalo Desktop", "دون أي ضمان على الإطلاق",
        "(GPL-3.0-or-later)", "تفك OpenJPEG صور JPEG 2000", "<bdi>SQLite</bdi>"}},
  };
  for (const auto& c : cases) {
    const std::string about = page(c.target);
    for (const std::string& said : c.says) EXPECT_NE(about.find(said), std::string::npos) << c.target << ": " << said;
    // The library program serves this reader here: no Qt among its parts.
    EXPECT_EQ(about.find("Qt 6"), std::string::npos) << c.target;
  }
  // The licence text comes as a file to send, which the answer holds in its file member.
  const auto licence = get("/reader/assets/COPYING.txt");
  ASSERT_TRUE(licence && licence->file);
}

// Accents, capitals and harakat must not matter. "fr-2" gives 11 although content 2 was renamed
// "La prière du matin": it still counts through another of its texts, and the expected "Title
// fr-2" is met as the start of "Title fr-20".
TEST_F(ReaderSiteTest, TheListingSearchFoldsAsTheDesktopDoes) {
  const struct {
    std::string query;
    std::string found;
    int count;
  } cases[] = {
      {"priere", "La prière du matin", 1},
      {"PRIÈRE", "La prière du matin", 1},
      {"%D8%A7%D9%84%D8%B5%D9%84%D8%A7%D8%A9", "Title fr-3", 1},  // الصلاة without harakat
      {"fr-2", "Title fr-2", 11},                                  // fr-2, fr-20..29
      {"nothing-like-this", "No results", 0},
  };
  for (const auto& c : cases) {
    const std::string listing = page("/en/read/fr/muslims?q=" + c.query);
    EXPECT_NE(listing.find(c.found), std::string::npos) << c.query;
    // The brackets around the count keep "11 contents" from passing for "1 contents", and one
    // result must use the singular. With none, the "No results" text checked above is enough.
    if (c.count > 0)
      EXPECT_NE(listing.find(c.count == 1 ? std::string(">1 content<")
                                          : ">" + std::to_string(c.count) + " contents<"),
                std::string::npos)
          << c.query;
  }
}

TEST_F(ReaderSiteTest, TheLibrarySearchGroupsAndMarksWhatMatched) {
  const std::string results = page("/en/read/search?q=matin");
  EXPECT_NE(results.find("French"), std::string::npos);
  EXPECT_NE(results.find("La prière du <mark>matin</mark>"), std::string::npos);
  // In Arabic too the title shown is the one that matched.
  EXPECT_NE(page("/ar/read/search?q=matin").find("La prière du <mark>matin</mark>"),
            std::string::npos);
  // Three hits per language first, then "More" for that language.
  const std::string many = page("/en/read/search?q=title");
  // The ampersand is expected as &amp; because the address stands inside an HTML attribute.
  EXPECT_NE(many.find("href=\"/en/read/search?q=title&amp;lang=fr\""), std::string::npos);
  const std::string more = page("/en/read/search?q=title&lang=fr");
  std::size_t hits = 0;
  // Counts the marks on the page for one language; more than three shows that the limit per group
  // no longer applies there. Starting again at at + 1 keeps the loop from finding the same mark
  // forever.
  for (std::size_t at = more.find("<mark>"); at != std::string::npos; at = more.find("<mark>", at + 1))
    ++hits;
  EXPECT_GT(hits, 3u);
  EXPECT_NE(page("/en/read/search?q=zzzz").find("Nothing found"), std::string::npos);
  // Without a query the page still answers 200 and asks for a word, rather than reporting that
  // nothing was found.
  EXPECT_NE(page("/ar/read/search").find("اكتب كلمة"), std::string::npos);
}

TEST_F(ReaderSiteTest, HostileTextsStayText) {
  const std::string id = std::to_string(hostileId);
  // The addresses bring the texts out in different places: the content's page, listing, search
  // results and file page. The encoded queries, such as "><img src=x> once decoded, test the
  // search words echoed back to the reader.
  for (const std::string& target : std::vector<std::string>{
           "/en/read/content/" + id, "/ar/read/content/" + id, "/en/read/fr/muslims",
        "/ar/read/fr/muslims", "/en/read/search?q=script", "/en/read/search?q=%3Cscript%3E",
        "/en/read/fr/muslims?q=%22%3E%3Cimg%20src%3Dx%3E",
        "/en/read/content/" + id + "/file/1"}) {
    const std::string body = page(target);
    EXPECT_EQ(body.find("<script>window"), std::string::npos) << target;
    EXPECT_EQ(body.find("<img src=x"), std::string::npos) << target;
    EXPECT_EQ(body.find("<b>rorrim"), std::string::npos) << target;
    EXPECT_EQ(body.find("href=\"javascript:"), std::string::npos) << target;
    // The page's only scripts are its own files.
    const std::regex script("<script[^>]*>");
    // The iterator keeps pointers into body and script, so both are named variables that outlive
    // the loop. A script tag without a src, as an inline one would be, fails here.
    for (auto it = std::sregex_iterator(body.begin(), body.end(), script); it != std::sregex_iterator(); ++it)
      EXPECT_NE(it->str().find("src=\"/reader/assets/"), std::string::npos) << target << ": " << it->str();
  }
  const std::string content = page("/en/read/content/" + id);
  // The texts must survive in escaped form; a page that dropped them would pass the checks above
  // but fail this one.
  EXPECT_NE(content.find("&lt;script&gt;window.__pwned=1&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(content.find("\xE2\x80\xAE&lt;b&gt;rorrim&lt;/b&gt;"), std::string::npos);
  // Beside other text, the override is fenced in so that it turns nothing after it.
  EXPECT_NE(page("/en/read/fr/muslims").find("<bdi>\xE2\x80\xAE&lt;b&gt;rorrim&lt;/b&gt;</bdi>"),
            std::string::npos);
  // The javascript: link is not offered as a link.
  EXPECT_EQ(content.find("Open link"), std::string::npos);
}

TEST_F(ReaderSiteTest, SearchTextsAreCutAndEchoedEscaped) {
  const std::string longQuery(300, 'a');
  const std::string listing = page("/en/read/fr/muslims?q=" + longQuery);
  // The closing quote right after the 200 letters proves the exact length: one more or one fewer
  // would not match.
  EXPECT_NE(listing.find("value=\"" + std::string(200, 'a') + "\""), std::string::npos);
  // Cut between characters, never inside one.
  std::string arabic;
  // Each "%D8%B5" is one letter of two bytes. 250 letters are 500 bytes, and 200 letters, 400
  // bytes, must remain, so the limit counts characters; a limit of 200 bytes would leave 100
  // letters.
  for (int i = 0; i < 250; ++i) arabic += "%D8%B5";
  const std::string search = page("/en/read/search?q=" + arabic);
  std::string kept;
  for (int i = 0; i < 200; ++i) kept += "\xD8\xB5";
  EXPECT_NE(search.find("value=\"" + kept + "\""), std::string::npos);
  EXPECT_NE(page("/en/read/search?q=%22%3E%3Cb%3E").find("value=\"&quot;&gt;&lt;b&gt;\""),
            std::string::npos);
}

TEST_F(ReaderSiteTest, PagesAndFilesCarryTheirSafetyHeaders) {
  const std::string content = std::to_string(contentId(1));
  const auto pageAnswer = get("/en/read/content/" + content);
  ASSERT_TRUE(pageAnswer);
  const std::string policy = header(*pageAnswer, "Content-Security-Policy");
  // 'self' lets scripts load from the reader's own origin, and without 'unsafe-inline' the browser
  // refuses those written into the page.
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  EXPECT_EQ(header(*pageAnswer, "Referrer-Policy"), "no-referrer");
  EXPECT_EQ(header(*pageAnswer, "Set-Cookie"), "");

  // download=1 is what turns the file into an attachment with a name. The same address without it,
  // checked below, has no Content-Disposition, so the browser may show the file in place.
  const auto file = get("/reader/file/" + content + "/1?download=1");
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->file);
  EXPECT_EQ(header(*file, "Content-Disposition"),
            "attachment; filename=\"fr-1-1.pdf\"; filename*=UTF-8''fr-1-1.pdf");
  // With sandbox, a file opened as a document of its own runs under the browser's restrictions
  // instead of with the full rights of the reader's origin.
  EXPECT_NE(header(*file, "Content-Security-Policy").find("sandbox"), std::string::npos);
  const auto inlineFile = get("/reader/file/" + content + "/1");
  ASSERT_TRUE(inlineFile);
  EXPECT_EQ(header(*inlineFile, "Content-Disposition"), "");
}

TEST_F(ReaderSiteTest, ALibraryThatCannotBeReadSaysSoAndLogsWhy) {
  // The site and the engine are let go before the file is overwritten, so that neither still has
  // the old database in use. The stream below is a temporary, closed at the end of its statement,
  // so the new text is on disk before the next site opens.
  site.reset();
  engine.reset();
  std::ofstream(dir.file("vexalo_desktop.db"), std::ios::trunc) << "not a database at all";
  // Building the site over a broken library must succeed; the trouble appears with each page asked
  // for, as a 503.
  site = std::make_unique<reader::ReaderSite>(reader::ReaderSite::Options{
      dir.file("vexalo_desktop.db"), dir.file("storage"), LibraryShare::defaultReaderFiles({}),
      [this](const std::string& line) { logged.push_back(line); }});
  for (const std::string target : {"/en/read/", "/ar/read/fr/muslims", "/en/read/content/1"}) {
    const auto answer = get(target);
    ASSERT_TRUE(answer) << target;
    EXPECT_EQ(answer->status, 503) << target;
  }
  EXPECT_NE(get("/ar/read/")->body.find("تعذّرت قراءة المكتبة"), std::string::npos);
  ASSERT_FALSE(logged.empty());
  // front() is the line for the first address in the loop above, so this relies on nothing having
  // been logged before it.
  EXPECT_NE(logged.front().find("Reader: the page /en/read/ could not be made"), std::string::npos);
}

// Through the share's own server, as a browser reaches it.
TEST_F(ReaderSiteTest, TheShareServesTheReaderReadOnly) {
  LibraryShare share({dir.path().string(), 0, "127.0.0.1", 8});
  // The client uses the port that start() returns, so the test depends on no fixed number.
  const int port = share.start();
  httplib::Client client("127.0.0.1", port);
  const auto home = client.Get("/", {{"Accept-Language", "ar"}});
  ASSERT_TRUE(home);
  // The client does not follow redirects unless told to, so the 302 itself can be checked here.
  EXPECT_EQ(home->status, 302);
  EXPECT_EQ(home->get_header_value("Location"), "/ar/read/");
  const auto page = client.Get("/ar/read/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_FALSE(page->has_header("Set-Cookie"));
  for (const std::string method : {"POST", "PUT", "DELETE", "PATCH"}) {
    httplib::Request request;
    request.method = method;
    request.path = "/en/read/";
    request.body = "x";
    const auto refused = client.send(request);
    ASSERT_TRUE(refused) << method;
    EXPECT_EQ(refused->status, 405) << method;
    // A 405 has to name the methods that are allowed, and the reader offers just the two that
    // read.
    EXPECT_EQ(refused->get_header_value("Allow"), "GET, HEAD") << method;
  }
  // HEAD gives the status a GET would, without the body.
  const auto head = client.Head("/en/read/fr/muslims");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
  // A range of a file, as a browser's media element asks.
  const auto range = client.Get("/reader/file/" + std::to_string(contentId(1)) + "/1",
                                {{"Range", "bytes=2-5"}});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->status, 206);
  // Both ends of a byte range are included: 2 to 5 is 5 - 2 + 1 = 4 bytes.
  EXPECT_EQ(range->body.size(), 4u);
}

}  // namespace
