// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "test_support.h"

namespace vexalo::content_server {
namespace {

using namespace std::chrono_literals;

// Runs real servers on the loopback address and asks from outside whether their port answers. Port
// 0 leaves the choice of port to the system, so start() has to be called first and its result
// passed to answers().
Options sampleOptions(int port = 0) {
  Options options;
  options.port = port;
  options.content = testing::corpusWith({testing::makeContent(1, "en", {kMuslimCategory})});
  return options;
}

// False covers both no connection at all and a status other than 200.
bool answers(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(1);
  const auto got = client.Get("/en/Api/get-priorities");
  return got && got->status == 200;
}

TEST(ServerLifecycle, StartsAndStopsManyTimesOnFreshPorts) {
  ContentServer server(sampleOptions());
  for (int round = 0; round < 20; ++round) {
    const int port = server.start();
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.start(), port);  // already running: same port
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(answers(port)) << round;
    server.stop();
    // A second stop on a stopped server must do no harm.
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_FALSE(answers(port)) << round;
  }
}

TEST(ServerLifecycle, StoppedPortCanBeTakenAgainAtOnce) {
  int port = 0;
  {
    // The inner scope ends the first server before the second asks for the same port.
    ContentServer first(sampleOptions());
    port = first.start();
    EXPECT_TRUE(answers(port));
  }  // the destructor stops it
  ContentServer second(sampleOptions(port));
  EXPECT_EQ(second.start(), port);
  EXPECT_TRUE(answers(port));
}

TEST(ServerLifecycle, BusyPortIsReported) {
  ContentServer first(sampleOptions());
  const int port = first.start();
  ContentServer second(sampleOptions(port));
  // The first server is still alive and holds the port, so the failure has to come out of start().
  EXPECT_THROW(second.start(), std::runtime_error);
  EXPECT_FALSE(second.isRunning());
}

TEST(ServerLifecycle, AnIdleKeepAliveConnectionDoesNotHoldStop) {
  ContentServer server(sampleOptions());
  const int port = server.start();
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  // This request opens the connection, which then stays open and idle while the server stops.
  ASSERT_TRUE(client.Get("/en/Api/languages"));
  const auto before = std::chrono::steady_clock::now();
  server.stop();
  // The server keeps idle connections for 5 s; stop must not wait for that.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 4s);
}

}  // namespace
}  // namespace vexalo::content_server
