// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/scheduler.h"

#include <algorithm>

#include "database/synchronizer.h"

namespace vexalo {

void Scheduler::schedule(Synchronizer& synchronizer) {
  std::lock_guard lock(mutex_);
  if (running_) {
    cutWait_ = true;
    wake_.notify_all();
    return;
  }
  running_ = true;
  stopping_ = false;
  cutWait_ = false;
  synchronizer_ = &synchronizer;
  thread_ = std::thread(&Scheduler::loop, this, &synchronizer);
}

void Scheduler::loop(Synchronizer* synchronizer) {
  for (;;) {
    synchronizer->synchronize();
    std::unique_lock lock(mutex_);
    if (passObserver_) passObserver_();
    if (!waitForNextPass(lock, *synchronizer)) return;
  }
}

bool Scheduler::waitForNextPass(std::unique_lock<std::mutex>& lock, Synchronizer& synchronizer) {
  using Clock = std::chrono::steady_clock;
  // The wait counts from the end of a pass.
  const Clock::time_point end = Clock::now() + wait_;
  const auto woken = [this] { return stopping_ || cutWait_ || urgent_; };
  for (;;) {
    // Without the server a pass can do nothing, and waiting the whole minute
    // after it returns leaves the user looking at a stalled download: ask it
    // now and then whether it is back.
    const bool away = synchronizer.serverUnreachable();
    const Clock::time_point until = away ? std::min(end, Clock::now() + kProbeInterval) : end;
    const bool signalled = wake_.wait_until(lock, until, woken);
    if (urgent_ && !stopping_ && !cutWait_) {
      // Served here, on the engine's thread; the pass keeps its time.
      urgent_ = false;
      lock.unlock();
      synchronizer.serveDownloadsAgain();
      lock.lock();
      continue;
    }
    if (signalled || Clock::now() >= end) break;
    if (!away) continue;
    // Without the lock: a stop must be able to cut the request short.
    lock.unlock();
    const bool answered = synchronizer.probeServer();
    lock.lock();
    if (answered) break;
  }
  cutWait_ = false;
  return !stopping_;
}

void Scheduler::wake() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  urgent_ = true;
  wake_.notify_all();
}

void Scheduler::stop() {
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    if (synchronizer_) synchronizer_->requestStop();
    wake_.notify_all();
    thread = std::move(thread_);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  synchronizer_ = nullptr;
}

bool Scheduler::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void Scheduler::setPassObserver(std::function<void()> observer) {
  std::lock_guard lock(mutex_);
  passObserver_ = std::move(observer);
}

void Scheduler::setWait(std::chrono::milliseconds wait) {
  std::lock_guard lock(mutex_);
  wait_ = wait;
}

}  // namespace vexalo
