#pragma once

#include <functional>

namespace platform {

// The requests to stop that reach a program from outside: SIGINT, SIGTERM, SIGHUP on Linux.
enum class StopSignal { Interrupt, Terminate, HangUp };

// Delivers stop requests on the event loop's thread, as events like any other, so that the
// program decides what they mean (a flash in progress holds them).
class StopSignals {
 public:
  virtual ~StopSignals() = default;
  std::function<void(StopSignal)> OnSignal;
};

const char* StopSignalName(StopSignal signal);

}  // namespace platform
