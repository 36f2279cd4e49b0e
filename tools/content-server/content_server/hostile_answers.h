// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "content_server/content_server.h"

// Answers of a server that lies about its content pages, for the tests and
// for measuring the program against them.
namespace vexalo::content_server::hostile {

// A content page whose list holds `count` empty objects (3 bytes each: 20
// million make 60 MB), streamed without being held.
Fault emptyObjectsPage(std::uint64_t count);
// The same page gzip-compressed (60 MB shrink to about 60 KB) and sent with
// "Content-Encoding: gzip", so that it grows only in the client.
Fault gzipBombPage(std::uint64_t count);

}  // namespace vexalo::content_server::hostile
