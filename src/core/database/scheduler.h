// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vexalo {

class Synchronizer;

// The synchronization loop: a pass over the due operations, then a wait (a
// minute by default), forever, on a thread of its own. While the content
// server is away, the wait asks it every few seconds whether it is back and
// ends as soon as it answers. Whoever owns the engine owns one scheduler;
// destroying it ends the loop.
class Scheduler {
 public:
  static constexpr std::chrono::seconds kWait{60};
  static constexpr std::chrono::seconds kProbeInterval{5};

  explicit Scheduler(std::chrono::milliseconds wait = kWait) : wait_(wait) {}
  ~Scheduler() { stop(); }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts the loop on `synchronizer` the first time. A later call starts no
  // second loop; it cuts the current wait short, so that a download queued
  // just now starts at once.
  void schedule(Synchronizer& synchronizer);
  // Work that cannot wait for the next pass (a content's files asked for
  // again) is waiting: a loop between two passes serves it at once and goes
  // on waiting; a pass serves it between two contents.
  void wake();
  // Ends the loop at its next wait or between two contents, and waits for it.
  void stop();
  bool isRunning() const;
  // Called on the loop's thread after each pass.
  void setPassObserver(std::function<void()> observer);
  // The wait between two passes; a running loop uses it from its next wait.
  void setWait(std::chrono::milliseconds wait);

 private:
  void loop(Synchronizer* synchronizer);
  // False when the loop is to end.
  bool waitForNextPass(std::unique_lock<std::mutex>& lock, Synchronizer& synchronizer);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  Synchronizer* synchronizer_ = nullptr;
  bool running_ = false;
  bool stopping_ = false;
  bool cutWait_ = false;
  bool urgent_ = false;
  std::chrono::milliseconds wait_;
  std::function<void()> passObserver_;
};

}  // namespace vexalo
