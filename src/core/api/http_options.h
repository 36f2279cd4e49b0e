// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "api/json_reader.h"

namespace vexalo {

// Limits that keep a slow, stalled or hostile server from hanging the engine
// or filling its memory.
struct HttpOptions {
  long connectTimeoutSeconds = 20;
  // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is cut
  // (a file's cut transfer is resumed by its next attempt).
  long lowSpeedBytesPerSecond = 1024;
  long lowSpeedSeconds = 60;
  // An API answer must arrive whole within this time, however it trickles.
  long apiTimeoutSeconds = 60;
  // Largest API answer accepted, counted after decompression while it is
  // decompressed (the content pages are about 10 KB).
  std::size_t maxBodyBytes = 8u * 1024 * 1024;
  JsonLimits json;
};

}  // namespace vexalo
