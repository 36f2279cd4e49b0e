// SPDX-License-Identifier: GPL-3.0-or-later
// vexalo-content-server: serves a corpus folder (by default the sample corpus
// assembled by the build) or a synthetic corpus over the content API.

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <algorithm>
#include <optional>
#include <string>

#include "content_server/content_server.h"
#include "content_server/hostile_answers.h"

#ifndef VEXALO_SAMPLE_CORPUS_DIR
// Runs the content server from the command line until it is told to stop. The options are first
// collected, then settled into one content source, either a generated corpus or one loaded from a
// folder, and handed to the server. A fault hook may then be set to slow down files or replace
// content pages, before the server starts. The main thread spends the rest of its time waiting for
// SIGINT or SIGTERM. Wrong usage exits with 2, and failures while loading or running return 1.
#define VEXALO_SAMPLE_CORPUS_DIR ""
#endif

namespace cs = vexalo::content_server;

namespace {

constexpr const char* kUsage =
    "usage: vexalo-content-server [options]\n"
    "  --corpus DIR                      serve DIR/corpus.json and DIR/storage\n"
    "                                    (default: the sample corpus of the build)\n"
    "  --host HOST                       address to listen on (default 127.0.0.1)\n"
    "  --port PORT                       port, 0 for any free one (default 8470)\n"
    "  --page-size N                     contents per page (default 20)\n"
    "  --public-base URL                 address put into attachment urls and links\n"
    "                                    (default: from each request's Host header)\n"
    "  --synthetic-languages L           serve a generated corpus of L languages...\n"
    "  --synthetic-contents N            ...with N contents per language and audience\n"
    "  --synthetic-attachments K         attachments per content (default 0, or 1 when\n"
    "                                    --synthetic-attachment-bytes is given)\n"
    "  --synthetic-attachment-bytes B    size of each attachment (default 65536)\n"
    "  --synthetic-attachment-every N    only every Nth content has attachments (default 1)\n"
    "  --synthetic-picture-bytes B       a picture of B bytes per content (default none)\n"
    "  --hostile-pages KIND              answer every content page with a lie, to see\n"
    "                                    the client survive it: \"huge\" (60 MB of empty\n"
    "                                    objects) or \"gzip-bomb\" (the same, gzip-packed)\n"
    "  --delay-ms MS                     wait MS milliseconds before every answer, as a\n"
    "                                    far server would (default 0)\n"
    "  --file-rate BYTES                 send each stored file at about BYTES bytes a\n"
    "                                    second (10 to 8192000), as a slow line would\n"
    "                                    (default: no limit)\n"
    "  --quiet                           no access log on stderr\n"
    "  --help\n";

// Ends the process on the spot, without unwinding the stack, so it also works inside a try block.
// Being noreturn lets number() end without a return value.
[[noreturn]] void fail(const std::string& message) {
  std::cerr << "vexalo-content-server: " << message << "\n" << kUsage;
  std::exit(2);
}

long long number(const std::string& option, const std::string& text, long long minimum,
                 long long maximum) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    // stoll stops at the first character it can't use, so "12x" would pass as 12; comparing the
    // used length with the text rejects it. Text that is no number, or too big for a long long,
    // throws, and ends up at the same message below as a value out of range.
    if (used == text.size() && value >= minimum && value <= maximum) return value;
  } catch (const std::exception&) {
  }
  fail(option + " needs a number from " + std::to_string(minimum) + " to " +
       std::to_string(maximum) + ", not \"" + text + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  cs::Options options;
  options.port = 8470;
  options.keepRequestLog = false;
  std::string corpusDir = VEXALO_SAMPLE_CORPUS_DIR;
  std::optional<cs::SyntheticCorpus> synthetic;
  // These stay optional so that the code after the loop can tell an option that was left out from
  // one given as 0, and so that the options may come in any order.
  std::optional<long long> syntheticAttachments;
  std::optional<long long> syntheticBytes;
  std::optional<long long> syntheticPictureBytes;
  std::optional<long long> syntheticAttachmentEvery;
  bool quiet = false;
  std::string hostilePages;
  std::optional<long long> fileRate;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the following argument and moves i past it, so that the loop doesn't read it as an
    // option. It must be called once per option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value");
      return argv[++i];
    };
    // The first use creates the corpus sizes, and their presence alone later selects the generated
    // corpus. Only the languages and contents options go through here.
    auto syntheticSizes = [&]() -> cs::SyntheticCorpus& {
      if (!synthetic) synthetic.emplace();
      return *synthetic;
    };
    if (arg == "--help" || arg == "-h") {
      // Takes effect as soon as it is reached, so arguments after it are not checked.
      std::cout << kUsage;
      return 0;
    } else if (arg == "--corpus") {
      corpusDir = value();
    } else if (arg == "--host") {
      options.host = value();
    } else if (arg == "--port") {
      // The range given to number() is what makes the narrowing cast lossless, here and in the
      // options below.
      options.port = static_cast<int>(number(arg, value(), 0, 65535));
    } else if (arg == "--page-size") {
      options.pageSize = static_cast<std::size_t>(number(arg, value(), 1, 100000));
    } else if (arg == "--public-base") {
      options.publicBase = value();
    } else if (arg == "--synthetic-languages") {
      syntheticSizes().languages = static_cast<int>(number(arg, value(), 0, 10000));
    } else if (arg == "--synthetic-contents") {
      syntheticSizes().contentsPerAudience = static_cast<int>(number(arg, value(), 0, 100'000'000));
    } else if (arg == "--synthetic-attachments") {
      syntheticAttachments = number(arg, value(), 0, 1000);
    } else if (arg == "--synthetic-attachment-bytes") {
      syntheticBytes = number(arg, value(), 0, 1LL << 50);
    } else if (arg == "--synthetic-attachment-every") {
      syntheticAttachmentEvery = number(arg, value(), 1, 100'000'000);
    } else if (arg == "--synthetic-picture-bytes") {
      syntheticPictureBytes = number(arg, value(), 1, 1LL << 40);
    } else if (arg == "--hostile-pages") {
      hostilePages = value();
      if (hostilePages != "huge" && hostilePages != "gzip-bomb")
        fail("--hostile-pages is huge or gzip-bomb, not \"" + hostilePages + "\"");
    } else if (arg == "--delay-ms") {
      options.answerDelay = std::chrono::milliseconds(number(arg, value(), 0, 600000));
    } else if (arg == "--file-rate") {
      fileRate = number(arg, value(), 10, 8'192'000);
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      fail("unknown option " + arg);
    }
  }

  // A generated corpus takes precedence: --corpus is then not even looked at.
  if (synthetic) {
    // An explicit count wins, even 0. Without one, giving a size implies one attachment per
    // content, and giving neither means none.
    synthetic->attachmentsPerContent =
        static_cast<int>(syntheticAttachments.value_or(syntheticBytes ? 1 : 0));
    if (syntheticBytes) synthetic->attachmentBytes = static_cast<std::uint64_t>(*syntheticBytes);
    if (syntheticAttachmentEvery)
      synthetic->attachmentEvery = static_cast<int>(*syntheticAttachmentEvery);
    if (syntheticPictureBytes)
      synthetic->pictureBytes = static_cast<std::uint64_t>(*syntheticPictureBytes);
    options.content = *synthetic;
  } else if (syntheticAttachments || syntheticBytes || syntheticPictureBytes ||
             syntheticAttachmentEvery) {
    // These options only refine a generated corpus and don't start one themselves, so on their own
    // they are refused instead of being silently ignored.
    fail(
        "--synthetic-attachments, --synthetic-attachment-bytes, --synthetic-attachment-every and "
        "--synthetic-picture-bytes need --synthetic-languages or --synthetic-contents");
  } else {
    if (corpusDir.empty()) fail("no --corpus given and no sample corpus was built");
    try {
      options.content = cs::Corpus::load(corpusDir);
    } catch (const cs::CorpusError& e) {
      // A bad corpus is not a usage mistake, so the message comes without the usage text.
      std::cerr << "vexalo-content-server: " << e.what() << "\n";
      return 1;
    }
  }
  if (!quiet) {
    // The log goes to stderr, which leaves stdout to the line with the address.
    options.onRequest = [](const cs::LoggedRequest& request) {
      std::cerr << request.method << " " << request.target << " " << request.status << "\n";
    };
  }

  // Every thread the server starts inherits this mask, so the two signals
  // reach only the sigwait below and the server can be stopped cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Has to come before the server is made, and the mask also covers this thread: sigwait needs the
  // signals blocked, or they could end the process before it takes them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    // The options are moved away here and must not be read afterwards; the settings still needed
    // below live in their own variables.
    cs::ContentServer server(std::move(options));
    // Both options work through the server's fault hook, so they can't be combined.
    if (fileRate && !hostilePages.empty()) fail("--file-rate and --hostile-pages go separately");
    if (fileRate) {
      // Pieces no larger than the server's smallest chunk, each after a
      // pause that keeps the average at the rate: a tenth of a second's
      // bytes at slow rates, 8 KiB at most (the pause is then at least 1 ms).
      const long long piece = std::min<long long>(*fileRate / 10, 8192);
      const cs::Fault slow = cs::Fault::dripping(
          static_cast<std::uint64_t>(piece),
          std::chrono::milliseconds(std::max<long long>(1, piece * 1000 / *fileRate)));
      // The fault is copied into the hook, because the local one is gone by the time requests
      // arrive. Content pages and other paths keep their normal speed.
      server.setFaultHook([slow](const cs::RequestInfo& request) {
        return request.path.rfind("/storage/", 0) == 0 ? slow : cs::Fault::none();
      });
    }
    if (!hostilePages.empty()) {
      constexpr std::uint64_t kEmptyObjects = 20'000'000;
      // Made once, before the server starts, and reused for each answer. For the gzip kind this
      // means that all 60 MB are compressed first, which delays the start.
      const cs::Fault lie = hostilePages == "huge" ? cs::hostile::emptyObjectsPage(kEmptyObjects)
                                                   : cs::hostile::gzipBombPage(kEmptyObjects);
      server.setFaultHook([lie](const cs::RequestInfo& request) {
        // Matches the text anywhere in the path, so whatever precedes it doesn't matter; other
        // requests get their usual answers.
        return request.path.find("/internal-content") != std::string::npos ? lie : cs::Fault::none();
      });
    }
    server.start();
    // Printed after the start, when a port chosen through --port 0 can be known. std::endl
    // flushes, so a script reading through a pipe sees the line at once.
    std::cout << "listening on " << server.baseUrl() << std::endl;
    int received = 0;
    // Blocks until one of the two signals arrives. Which one it was makes no difference, so
    // received is not read.
    sigwait(&signals, &received);
    server.stop();
  } catch (const std::exception& e) {
    std::cerr << "vexalo-content-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
