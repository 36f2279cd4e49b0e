// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "test_database.h"
#include "utils/date_time.h"
#include "utils/log.h"

using namespace vexalo;
using vexalo::fixture::TempDir;

namespace {

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Group 1 is the whole timestamp, group 2 its three or six decimals, group 3 the message. The dot
// matches no line break, so a raw carriage return in a message fails the match.
const std::regex kLine(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.(\d{3}|\d{6})) - (.*))");

}  // namespace

TEST(Timestamp, ShowsMicrosecondsOnlyWhenTheyAreNotZero) {
  using namespace std::chrono;
  // Parsed from whole seconds, so the microseconds added below are the entire fraction: 345000
  // prints as .345, while 345678 needs all six digits.
  date_time::Clock::time_point base;
  ASSERT_TRUE(date_time::parseDateTime("2024-05-01 09:30:12", base));
  const std::vector<std::pair<long long, std::string>> cases = {
      {0, "2024-05-01 09:30:12.000"},
      {345000, "2024-05-01 09:30:12.345"},
      {345678, "2024-05-01 09:30:12.345678"},
      {1, "2024-05-01 09:30:12.000001"},
      {999999, "2024-05-01 09:30:12.999999"},
  };
  for (const auto& [micros, expected] : cases) {
    EXPECT_EQ(date_time::formatTimestamp(base + microseconds(micros)), expected);
    // The fraction is dropped, not rounded: 999999 microseconds still show second 12.
    EXPECT_EQ(date_time::formatDateTime(base + microseconds(micros)), "2024-05-01 09:30:12");
  }
}

TEST(Timestamp, ReadsOnlyWholeDateTimes) {
  date_time::Clock::time_point out;
  for (const char* bad : {"", "2024-05-01", "2024-05-01 9:30", "yesterday", "2024-05-01T09:30:12"})
    EXPECT_FALSE(date_time::parseDateTime(bad, out)) << bad;
  // A fraction may follow the seconds; only acceptance is checked here, not the value read.
  EXPECT_TRUE(date_time::parseDateTime("2024-05-01 09:30:12.123", out));
}

TEST(LogFile, AppendsTimestampedLinesAfterWhatIsThere) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // log opens the file.
  std::ofstream(path) << "earlier line\n";
  {
    LogFile log(path);
    ASSERT_TRUE(log.isOpen());
    EXPECT_TRUE(log.write("MYAPP STARTED"));
    EXPECT_TRUE(log.write("نص عربي"));
  }
  auto lines = readLines(path);
  // Stops the test here if lines are missing, since the indexes below would run past the end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier line");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[1], match, kLine)) << lines[1];
  EXPECT_EQ(match[3], "MYAPP STARTED");
  ASSERT_TRUE(std::regex_match(lines[2], match, kLine)) << lines[2];
  EXPECT_EQ(match[3], "نص عربي");
}

// Text from a server (a content's name) cannot forge a line of its own.
TEST(LogFile, ControlCharactersInAMessageStayOnItsLine) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  {
    LogFile log(path);
    // Written raw, the text after the line break would pass for a genuine entry and the file would
    // hold three lines instead of two.
    EXPECT_TRUE(log.write("Inserting content A\n2026-12-16 10:00:00.000 - SYNC OPERATION 1 FLUSHED"));
    // The nul is added as a single char because a string built from a literal ends at its first
    // nul.
    EXPECT_TRUE(log.write(std::string("tab\there, return\r, escape\x1b[31m, nul ") + '\0' + ", Arabic عنوان"));
  }
  auto lines = readLines(path);
  ASSERT_EQ(lines.size(), 2u);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, kLine)) << lines[0];
  EXPECT_EQ(match[3], "Inserting content A\\n2026-12-16 10:00:00.000 - SYNC OPERATION 1 FLUSHED");
  ASSERT_TRUE(std::regex_match(lines[1], match, kLine)) << lines[1];
  // Tab, line break and return become short escapes, other control characters \x and two hex
  // digits; the Arabic bytes, though above 0x7F, pass unchanged.
  EXPECT_EQ(match[3], "tab\\there, return\\r, escape\\x1b[31m, nul \\x00, Arabic عنوان");
}

TEST(LogFile, ManyHandlesOnManyThreadsNeverTearALine) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  constexpr int kWriters = 6;
  constexpr int kLines = 500;
  // Long messages make a torn write likely if lines were written in pieces.
  const std::string padding(300, 'x');
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The writer number is copied because the loop changes it while threads start; the path and
    // padding are shared by reference and outlive the threads, which are joined below.
    writers.emplace_back([&, w] {
      // Each thread opens its own handle, so whole lines cannot depend on a lock held inside one
      // LogFile object.
      LogFile log(path);
      for (int i = 0; i < kLines; ++i)
        log.write("writer " + std::to_string(w) + " line " + std::to_string(i) + " " + padding);
    });
  }
  for (auto& t : writers) t.join();

  auto lines = readLines(path);
  // 6 writers of 500 lines make 3000; a lost, overwritten or split line changes the count.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kWriters * kLines));
  std::set<std::string> messages;
  for (const auto& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, kLine)) << line;
    messages.insert(match[3]);
  }
  // Writer and line number make each message unique, so a set as large as the list means no line
  // was written twice.
  EXPECT_EQ(messages.size(), lines.size());
}

TEST(LogFile, AHandleThatCannotOpenWritesNothingAndDoesNotFail) {
  TempDir dir;
  // The parent folder does not exist, and opening the log is expected not to create it.
  LogFile log(dir.file("missing-folder/log.txt"));
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(log.write("lost"));
}
