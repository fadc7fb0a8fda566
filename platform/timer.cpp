/*
 * Keeps a loop timer registered only while enabled: id_ holds the loop's timer id, and whether it
 * holds one is the enabled state.
 */
#include "platform/timer.h"

namespace platform {

Timer::Timer(EventLoop& loop, std::uint32_t intervalMs, bool enabled)
    : loop_(loop), intervalMs_(intervalMs) {
  if (enabled) Start();
}

Timer::~Timer() {
  Stop();
}

void Timer::SetEnabled(bool enabled) {
  // Skipping a repeat keeps a running interval going instead of restarting it.
  if (enabled == Enabled()) return;
  if (enabled) {
    Start();
  } else {
    Stop();
  }
}

void Timer::Start() {
  id_ = loop_.AddTimer(intervalMs_, [this] {
    if (OnTimer) OnTimer();
  });
}

void Timer::Stop() {
  if (!id_) return;
  loop_.RemoveTimer(*id_);
  id_.reset();
}

}  // namespace platform
