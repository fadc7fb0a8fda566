#pragma once

#include "platform/event_loop.h"
#include "platform/stop_signals.h"

namespace platform {

// Stop signals a test sends: each arrives as an event of the loop, as a real one does.
class VirtualStopSignals final : public StopSignals {
 public:
  explicit VirtualStopSignals(EventLoop& loop) : loop_(loop) {}

  void Send(StopSignal signal) {
    loop_.Post([this, signal] {
      if (OnSignal) OnSignal(signal);
    });
  }

 private:
  EventLoop& loop_;
};

}  // namespace platform
