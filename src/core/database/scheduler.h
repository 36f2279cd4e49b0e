#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vexalo {

class Synchronizer;

// The synchronization loop: a pass over the due operations, then a wait of a
// minute, forever, on the engine's own thread. One loop per process.
class Scheduler {
 public:
  static constexpr std::chrono::seconds kWait{60};

  // Starts the loop on `synchronizer` the first time. A later call starts no
  // second loop; it cuts the current wait short, so that a download queued
  // just now starts at once.
  static void schedule(Synchronizer& synchronizer);
  // Ends the loop at its next wait or between two contents, and waits for it.
  static void stop();
  static bool isRunning();
  // Called after each pass (tests, progress display).
  static void setPassObserver(std::function<void()> observer);
  static void setWait(std::chrono::milliseconds wait);  // tests

 private:
  static void loop(Synchronizer* synchronizer);
};

}  // namespace vexalo
