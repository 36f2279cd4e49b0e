// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace vexalo::content_server {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Serves files from a corpus folder on disk and from memory, and checks status, headers and bytes
// over HTTP. The DiskStorage fixture lays out files and symbolic links in temporary folders; a
// test loads that folder as a corpus, may add files held in memory, and hands it to start(). The
// MemoryStorage tests need no folder and also cover byte ranges. What lies outside storage/ has to
// stay out of reach, by path or by link.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The same text fills both forbidden files, so a leak can be recognised in any response body.
const std::string kSecret = "top secret outside the storage folder";

// A corpus folder on disk, with a file beside storage/ and one outside the
// corpus altogether that no request may reach.
class DiskStorage : public ::testing::Test {
 protected:
  // Writes the files first, since a link can be made only once the storage folder exists. Two
  // links lead out of storage/, one to a file beside it and one to a folder outside the corpus;
  // alias.pdf stays inside and is to be served.
  DiskStorage() {
    writeFile(corpusDir() / "corpus.json", R"({"contents": []})");
    writeFile(corpusDir() / "secret.txt", kSecret);
    writeFile(outside.path() / "secret.txt", kSecret);
    writeFile(storage() / "contents" / "a.pdf", "%PDF-on-disk");
    writeFile(storage() / "contents" / "empty.txt", "");
    writeFile(storage() / "images" / "ar" / "غلاف.png", "png bytes");
    fs::create_symlink(corpusDir() / "secret.txt", storage() / "escape.txt");
    fs::create_directory_symlink(outside.path(), storage() / "outside");
    fs::create_symlink(storage() / "contents" / "a.pdf", storage() / "alias.pdf");
  }

  // Takes the corpus by value and moves it into the options, so a test adds its in-memory files
  // before this call.
  std::unique_ptr<ContentServer> start(Corpus corpus) {
    Options options;
    options.content = std::move(corpus);
    auto server = std::make_unique<ContentServer>(std::move(options));
    server->start();
    return server;
  }

  fs::path corpusDir() const { return root.path() / "corpus"; }
  fs::path storage() const { return corpusDir() / "storage"; }

  TempDir root;
  // A second temporary folder, so that the linked folder leads out of the corpus and not just out
  // of storage/.
  TempDir outside;
};

// Asks for each file with GET and then HEAD. Both must report the same length, but HEAD sends no
// body.
TEST_F(DiskStorage, ServesFilesWithLengthAndType) {
  Corpus corpus = Corpus::load(corpusDir());
  // Added after loading, so one server answers from disk and from memory.
  corpus.files["contents/held.mp3"] = std::string(300, '\x7f');
  auto server = start(std::move(corpus));
  auto client = testing::clientFor(*server);

  const struct {
    std::string target;
    std::string body;
    std::string type;
  } cases[] = {
      {"/storage/contents/a.pdf", "%PDF-on-disk", "application/pdf"},
      {"/storage/contents/held.mp3", std::string(300, '\x7f'), "audio/mpeg"},
      {"/storage/contents/empty.txt", "", "text/plain; charset=utf-8"},
      {"/storage/images/ar/%D8%BA%D9%84%D8%A7%D9%81.png", "png bytes", "image/png"},
      {"/storage/alias.pdf", "%PDF-on-disk", "application/pdf"},  // a link that stays inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const auto got = client.Get(c.target);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, c.body);
    // For the empty file the header must still be there and say "0".
    EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(c.body.size()));
    EXPECT_EQ(got->get_header_value("Content-Type"), c.type);

    const auto head = client.Head(c.target);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(c.body.size()));
    EXPECT_TRUE(head->body.empty());
  }
}

TEST_F(DiskStorage, FilesHeldInMemoryWinOverTheDisk) {
  Corpus corpus = Corpus::load(corpusDir());
  // The same path exists on disk with other bytes, so the body tells which of the two was served.
  corpus.files["contents/a.pdf"] = "%PDF-in-memory";
  auto server = start(std::move(corpus));
  const auto got = testing::clientFor(*server).Get("/storage/contents/a.pdf");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "%PDF-in-memory");
}

TEST_F(DiskStorage, MissingFilesAndFoldersAreNotFound) {
  auto server = start(Corpus::load(corpusDir()));
  auto client = testing::clientFor(*server);
  // A folder counts as not found, just like a missing name. The last path goes through the link
  // that leads outside, but names nothing there, so it is 404; the existing secret.txt behind the
  // same link is 403 in the next test.
  for (const std::string target : {"/storage/contents/b.pdf", "/storage/contents",
                                   "/storage/nowhere/a.pdf", "/storage/outside/missing.txt"}) {
    SCOPED_TRACE(target);
    const auto got = client.Get(target);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
    const auto head = client.Head(target);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 404);
  }
}

// Each form must be refused with 403, whether it climbs with "..", hides the dots or slashes
// behind escapes, gives an absolute path or follows a link. "/storage/./contents/a.pdf" and
// "/storage/contents//a.pdf" would lead to an existing file if tidied up; they are refused because
// of how they are written.
TEST_F(DiskStorage, NothingOutsideTheStorageFolderIsServed) {
  auto server = start(Corpus::load(corpusDir()));
  auto client = testing::clientFor(*server);
  // The path starts with "/", so appending it to "/storage/" gives a double slash. The variant
  // with "%2F" drops that first slash and lets decoding bring it back.
  const std::string absoluteSecret = (outside.path() / "secret.txt").string();
  for (const std::string& target : std::vector<std::string>{
           "/storage/../secret.txt", "/storage/%2e%2e/secret.txt", "/storage/%2E%2E%2Fsecret.txt",
           "/storage/contents/../../secret.txt", "/storage/contents/..%2f..%2fsecret.txt",
           "/storage/./contents/a.pdf", "/storage/contents//a.pdf", "/storage/..\\secret.txt",
           "/storage/" + absoluteSecret,  // "/storage//tmp/..."
           "/storage/%2F" + absoluteSecret.substr(1),
           "/storage/escape.txt",          // symbolic link to a file beside storage/
           "/storage/outside/secret.txt",  // through a linked folder
       }) {
    SCOPED_TRACE(target);
    const auto got = client.Get(target);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 403);
    // The status alone would not show whether the error body carries the file's text.
    EXPECT_EQ(got->body.find(kSecret), std::string::npos);
  }
}

// This corpus is never loaded from a folder; its map of files is the only source, and a name that
// is not in it gives 404.
TEST(MemoryStorage, ServesWithoutAnyFolder) {
  Corpus corpus;
  corpus.files["images/en/cover.jpg"] = "jpeg";
  Options options;
  options.content = std::move(corpus);
  ContentServer server(std::move(options));
  server.start();
  auto client = testing::clientFor(server);
  const auto got = client.Get("/storage/images/en/cover.jpg");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "jpeg");
  EXPECT_EQ(got->get_header_value("Content-Type"), "image/jpeg");
  const auto missing = client.Get("/storage/images/en/other.jpg");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

// What a download that was cut asks for: the rest of the same bytes, or the
// whole file when they changed meanwhile.
TEST(MemoryStorage, RangesFollowTheValidator) {
  // Twenty bytes, so "bytes=12-" leaves the eight from offset 12 to 19, "cdefghij", and the header
  // reads "bytes 12-19/20".
  const std::string bytes = "0123456789abcdefghij";
  Corpus corpus;
  corpus.files["contents/book.pdf"] = bytes;
  Options options;
  options.content = std::move(corpus);
  // Needed for the look at requestLog() after each request.
  options.keepRequestLog = true;
  ContentServer server(std::move(options));
  server.start();
  auto client = testing::clientFor(server);

  const auto whole = client.Get("/storage/contents/book.pdf");
  ASSERT_TRUE(whole);
  // The server's own validator is sent back as If-Range below, standing for a file that has not
  // changed.
  const std::string etag = whole->get_header_value("ETag");
  EXPECT_FALSE(etag.empty());
  EXPECT_EQ(etag.front(), '"');
  EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");

  const struct {
    const char* what;
    std::string ifRange;
    int status;
    std::string body;
  } cases[] = {
      {"no validator", "", 206, bytes.substr(12)},
      {"the same bytes", etag, 206, bytes.substr(12)},
      {"changed bytes", "\"0-0\"", 200, bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Headers headers{{"Range", "bytes=12-"}};
    // The first case sends no If-Range at all, which differs from sending an empty one; the range
    // is then simply honoured.
    if (!c.ifRange.empty()) headers.emplace("If-Range", c.ifRange);
    const auto got = client.Get("/storage/contents/book.pdf", headers);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->body, c.body);
    // An outdated validator gives 200 and the whole file, so there is no range to describe.
    if (c.status == 206) {
      EXPECT_EQ(got->get_header_value("Content-Range"), "bytes 12-19/20");
    }
    // The log shows what was asked.
    const auto logged = server.requestLog().back();
    EXPECT_EQ(logged.range, "bytes=12-");
    EXPECT_EQ(logged.ifRange, c.ifRange);
  }
}

// Ranges that reach past the file, as a media element or a PDF reader asks
// them: the bytes the file has, with a Content-Range that says so; nothing
// that exists gives 416 with the file's size.
TEST(MemoryStorage, RangesPastTheEndAreCut) {
  // The last valid offset is 19. "bytes=15-100" is cut to 15-19, "bytes=-500" asks for more than
  // there is and gets all 20 bytes, and "bytes=20-" starts just past the end, so no byte is left
  // and the answer is 416.
  const std::string bytes = "0123456789abcdefghij";
  Corpus corpus;
  corpus.files["contents/a.mp3"] = bytes;
  Options options;
  options.content = std::move(corpus);
  ContentServer server(std::move(options));
  server.start();
  auto client = testing::clientFor(server);
  const struct {
    std::string range;
    int status;
    std::string body;
    std::string contentRange;
  } cases[] = {
      {"bytes=0-65535", 206, bytes, "bytes 0-19/20"},
      {"bytes=15-100", 206, bytes.substr(15), "bytes 15-19/20"},
      {"bytes=19-19", 206, "j", "bytes 19-19/20"},
      {"bytes=-5", 206, bytes.substr(15), "bytes 15-19/20"},
      {"bytes=-500", 206, bytes, "bytes 0-19/20"},
      {"bytes=20-", 416, "", "bytes */20"},
      {"bytes=65536-131071", 416, "", "bytes */20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const auto got = client.Get("/storage/contents/a.mp3", {{"Range", c.range}});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->body, c.body);
    EXPECT_EQ(got->get_header_value("Content-Range"), c.contentRange);
  }
  // The connection is still good afterwards.
  const auto after = client.Get("/storage/contents/a.mp3");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, bytes);
}

}  // namespace
}  // namespace vexalo::content_server
