#include "database/scheduler.h"

#include "database/synchronizer.h"

namespace vexalo {

namespace {

struct LoopState {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread thread;
  Synchronizer* synchronizer = nullptr;
  bool running = false;
  bool stopping = false;
  bool cutWait = false;
  std::chrono::milliseconds wait = Scheduler::kWait;
  std::function<void()> passObserver;
};

LoopState& state() {
  static LoopState s;
  return s;
}

}  // namespace

void Scheduler::schedule(Synchronizer& synchronizer) {
  LoopState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.running) {
    s.cutWait = true;
    s.wake.notify_all();
    return;
  }
  s.running = true;
  s.stopping = false;
  s.cutWait = false;
  s.synchronizer = &synchronizer;
  s.thread = std::thread(&Scheduler::loop, &synchronizer);
}

void Scheduler::loop(Synchronizer* synchronizer) {
  LoopState& s = state();
  for (;;) {
    synchronizer->synchronize();
    std::unique_lock lock(s.mutex);
    if (s.passObserver) s.passObserver();
    // The wait counts from the end of a pass.
    s.wake.wait_for(lock, s.wait, [&s] { return s.stopping || s.cutWait; });
    s.cutWait = false;
    if (s.stopping) return;
  }
}

void Scheduler::stop() {
  LoopState& s = state();
  std::thread thread;
  {
    std::lock_guard lock(s.mutex);
    if (!s.running) return;
    s.stopping = true;
    if (s.synchronizer) s.synchronizer->requestStop();
    s.wake.notify_all();
    thread = std::move(s.thread);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard lock(s.mutex);
  s.running = false;
  s.synchronizer = nullptr;
}

bool Scheduler::isRunning() {
  std::lock_guard lock(state().mutex);
  return state().running;
}

void Scheduler::setPassObserver(std::function<void()> observer) {
  std::lock_guard lock(state().mutex);
  state().passObserver = std::move(observer);
}

void Scheduler::setWait(std::chrono::milliseconds wait) {
  std::lock_guard lock(state().mutex);
  state().wait = wait;
}

}  // namespace vexalo
