// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "screen_awake.h"

namespace vexalo {

// The execution state is per thread; hold and release are only ever called
// from the UI thread, which outlives every player.
struct ScreenAwake::Platform {};

ScreenAwake::ScreenAwake() : platform_(std::make_unique<Platform>()) {}

ScreenAwake::~ScreenAwake() { release(); }

void ScreenAwake::hold(const QString&) {
  if (held_) return;
  SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
  held_ = true;
}

void ScreenAwake::release() {
  if (!held_) return;
  SetThreadExecutionState(ES_CONTINUOUS);
  held_ = false;
}

}  // namespace vexalo
