// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace vexalo::date_time {

using Clock = std::chrono::system_clock;

// Local time as "yyyy-MM-dd HH:mm:ss", the form of every date-time column and
// of the update dates in requests.
std::string formatDateTime(Clock::time_point time);

// Local time as "yyyy-MM-dd HH:mm:ss.mmm", followed by three more digits for
// the microseconds when they are not zero: the log line's timestamp, also
// used as "now" in the due test of the sync operations.
std::string formatTimestamp(Clock::time_point time);

// Parses "yyyy-MM-dd HH:mm:ss" (an optional fraction is ignored) as local time.
bool parseDateTime(const std::string& text, Clock::time_point& out);

}  // namespace vexalo::date_time
