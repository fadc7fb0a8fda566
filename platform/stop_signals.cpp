/*
 * Names each stop request by the Linux signal that carries it; any other value gets "signal".
 */
#include "platform/stop_signals.h"

namespace platform {

const char* StopSignalName(StopSignal signal) {
  switch (signal) {
    case StopSignal::Interrupt:
      return "SIGINT";
    case StopSignal::Terminate:
      return "SIGTERM";
    case StopSignal::HangUp:
      return "SIGHUP";
  }
  return "signal";
}

}  // namespace platform
