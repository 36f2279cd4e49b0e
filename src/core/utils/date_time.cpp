// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/date_time.h"

#include <cstdio>
#include <ctime>

namespace vexalo::date_time {

namespace {

// Converts between clock time points and local-time text through the C library. A timestamp takes
// its whole seconds and its microseconds separately from the same time point; both round down, so
// the two halves also agree for times before 1970. Parsing goes back through mktime and gives
// whole seconds.
std::tm localParts(Clock::time_point time) {
  std::time_t seconds = Clock::to_time_t(time);
  // to_time_t may round to the nearest second; make it floor instead.
  if (Clock::from_time_t(seconds) > time) --seconds;
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return parts;
}

long long microsecondsOfSecond(Clock::time_point time) {
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch())
                    .count() %
                1000000;
  // The remainder keeps the sign: -250000 becomes 750000, counted from the second before.
  return micros < 0 ? micros + 1000000 : micros;
}

}  // namespace

std::string formatDateTime(Clock::time_point time) {
  std::tm parts = localParts(time);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return buffer;
}

std::string formatTimestamp(Clock::time_point time) {
  long long micros = microsecondsOfSecond(time);
  char fraction[16];
  // 120000 gives ".120", while 120500 gives ".120500".
  if (micros % 1000 == 0) {
    std::snprintf(fraction, sizeof fraction, ".%03lld", micros / 1000);
  } else {
    std::snprintf(fraction, sizeof fraction, ".%06lld", micros);
  }
  return formatDateTime(time) + fraction;
}

bool parseDateTime(const std::string& text, Clock::time_point& out) {
  std::tm parts{};
  int consumed = 0;
  // %n stores the characters read and is not counted among the six fields; 19 is the full width,
  // so unpadded fields are refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                  &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec,
                  &consumed) != 6 ||
      consumed != 19) {
    return false;
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  // A negative value makes mktime work out whether daylight saving applies.
  parts.tm_isdst = -1;
  std::time_t seconds = std::mktime(&parts);
  if (seconds == static_cast<std::time_t>(-1)) return false;
  out = Clock::from_time_t(seconds);
  return true;
}

}  // namespace vexalo::date_time
