// SPDX-License-Identifier: GPL-3.0-or-later
#include "content_server/hostile_answers.h"

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vexalo::content_server::hostile {

namespace {

// Builds two faulty content pages: one that repeats an empty object between a fixed head and tail,
// and the same page packed with gzip. The packed one reads the plain one piece by piece, so only
// its compressed form is kept.
const char* kHead = "{\"data\":[";
const char* kTail = "{}],\"links\":{\"next\":null},\"meta\":{\"current_page\":1}}";

}  // namespace

Fault emptyObjectsPage(std::uint64_t count) {
  // The tail already holds the last "{}" without a comma, so a count of 3 repeats "{}," twice. A
  // count of 0 gives the same page as 1.
  return Fault::repeating(kHead, "{},", count > 0 ? count - 1 : 0, kTail);
}

Fault gzipBombPage(std::uint64_t count) {
  const Fault plain = emptyObjectsPage(count);
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot compress");
  std::string packed;
  std::vector<char> input(1 << 20), output(1 << 16);
  for (std::uint64_t offset = 0;;) {
    const std::size_t got = plain.streamed(offset, input.data(), input.size());
    offset += got;
    const bool last = offset >= plain.streamedSize;
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(got);
    // A full output buffer may mean that more is pending, so deflate runs again.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(output.data());
      stream.avail_out = static_cast<uInt>(output.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      packed.append(output.data(), output.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (last) break;
  }
  deflateEnd(&stream);
  Fault fault = Fault::withBody(std::move(packed));
  // Not a type the server packs itself: the bytes go out as they are.
  fault.contentType = "application/octet-stream";
  fault.headers.emplace_back("Content-Encoding", "gzip");
  return fault;
}

}  // namespace vexalo::content_server::hostile
