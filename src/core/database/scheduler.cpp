#include "database/scheduler.h"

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
    // The wait counts from the end of a pass.
    wake_.wait_for(lock, wait_, [this] { return stopping_ || cutWait_; });
    cutWait_ = false;
    if (stopping_) return;
  }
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
