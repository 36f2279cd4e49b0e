// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

namespace vexalo {

// Keeps the display from blanking while held, the way the desktop expects a
// player to ask for it. Each platform has its own source file; a platform
// without a way to ask does nothing, quietly, and so does a desktop that
// refuses: a screensaver is never a reason to stop playback.
class ScreenAwake {
 public:
  ScreenAwake();
  ~ScreenAwake();  // releases a hold still taken
  ScreenAwake(const ScreenAwake&) = delete;
  ScreenAwake& operator=(const ScreenAwake&) = delete;

  // Idempotent: holding twice asks once, releasing twice gives back once.
  void hold(const QString& reason);
  void release();
  bool held() const { return held_; }

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
  bool held_ = false;
};

}  // namespace vexalo
