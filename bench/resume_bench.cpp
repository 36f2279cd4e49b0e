// SPDX-License-Identifier: GPL-3.0-or-later
// A 1 GiB file cut at half its length, then resumed: how many bytes the
// resumed attempt received against the remainder, and its time beside
// `curl -C -` finishing the same cut file. The reference content server runs
// in this process, so the cut can be injected.
//
//   resume_bench <work-dir> [MiB]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "api/http.h"
#include "content_server/content_server.h"

namespace fs = std::filesystem;
namespace cs = vexalo::content_server;

namespace {

// Serves one synthetic file from an in-process server that drops the first transfer halfway, then
// finishes the partial file twice, once with the program's downloader and once with curl. Both
// start from the same bytes, because the partial file is copied for curl before the downloader
// resumes. The run stops with an error if the first transfer is not cut or if either resumption
// fails. The working folder is wiped at the start and removed after a full run.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: resume_bench <work-dir> [MiB]\n");
    return 2;
  }
  const fs::path work = argv[1];
  // The argument is in MiB: the default 1024 gives 1073741824 bytes, and the cut then falls at
  // 536870912.
  const std::uint64_t size = (argc > 2 ? std::stoull(argv[2]) : 1024) * 1024 * 1024;
  const std::uint64_t cutAt = size / 2;
  fs::remove_all(work);
  fs::create_directories(work);

  cs::Options options;
  cs::SyntheticCorpus corpus;
  corpus.languages = 1;
  corpus.contentsPerAudience = 1;
  corpus.attachmentsPerContent = 1;
  corpus.attachmentBytes = size;
  options.content = corpus;
  options.keepRequestLog = true;
  cs::ContentServer server(std::move(options));
  server.start();
  // The fault applies while a path's request count is 1; the resumed download and curl ask for the
  // same path later and are served without a cut.
  server.setFaultHook([cutAt](const cs::RequestInfo& request) {
    return request.pathCount == 1 ? cs::Fault::dropAfter(cutAt) : cs::Fault::none();
  });
  const std::string url = server.baseUrl() + "/storage/synthetic/1/1.bin";

  vexalo::FileDownloader downloader((work / "partial").string());
  const std::string target = (work / "engine.bin").string();
  // This attempt is expected to fail. If it succeeds there is no partial file to resume, so the
  // run ends.
  const auto cut = downloader.download(url, target);
  if (cut.ok) {
    std::fprintf(stderr, "the transfer was not cut\n");
    return 1;
  }
  // The kept size is read from the disk instead of being taken as cutAt, since the bytes saved may
  // differ from the bytes sent. This must come before the second download, which continues that
  // file.
  const std::string temporary = downloader.temporaryPathFor(url);
  const std::uint64_t kept = fs::file_size(temporary);
  // curl finishes a copy of the same cut file.
  fs::copy_file(temporary, work / "curl.bin");

  const auto engineStart = std::chrono::steady_clock::now();
  const auto resumed = downloader.download(url, target);
  const double engineSeconds = secondsSince(engineStart);
  if (!resumed.ok) {
    std::fprintf(stderr, "the resumed transfer failed: %s\n", resumed.error.c_str());
    return 1;
  }
  // With "-C -" curl takes its offset from the current size of the output file, here the copy. Its
  // time includes starting the shell and the process.
  const std::string command = "curl -s -C - -o '" + (work / "curl.bin").string() + "' '" + url + "'";
  const auto curlStart = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "curl failed\n");
    return 1;
  }
  const double curlSeconds = secondsSince(curlStart);

  const std::uint64_t remainder = size - kept;
  // Zero means exactly the missing bytes were received. With half the file kept, fetching all of
  // it again would give 100 %.
  const double extra = 100.0 * (static_cast<double>(resumed.received) - static_cast<double>(remainder)) /
                       static_cast<double>(remainder);
  std::printf("file %.0f MiB cut after %.0f MiB (kept %llu bytes)\n", size / 1048576.0,
              cutAt / 1048576.0, static_cast<unsigned long long>(kept));
  std::printf("resumed: received %lld bytes for a remainder of %llu (%+.3f %%), whole file %s\n",
              static_cast<long long>(resumed.received), static_cast<unsigned long long>(remainder), extra,
              fs::file_size(target) == size ? "complete" : "WRONG SIZE");
  // A ratio below 1 means the engine finished sooner than curl.
  std::printf("time: engine %.3f s, curl -C - %.3f s, ratio %.2f\n", engineSeconds, curlSeconds,
              engineSeconds / curlSeconds);
  fs::remove_all(work);
  return 0;
}
