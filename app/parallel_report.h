#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/parallel_devices.h"
#include "platform/child_processes.h"

namespace app {

// The status a device's run counts with: its exit status, 5 (interrupted) when a signal
// killed it, 1 (failed) for a status the utility does not give.
int RunStatus(const platform::ChildEnd& end);

// The status of the whole parallel run: 0 when every modem found succeeded (a device without
// a modem fails nothing), 4 when no device had a modem, otherwise the worst run's status,
// worst first: 5 (a flash may have been cut), 1 (an upgrade failed), 3 (the package cannot
// serve), 2 (wrong usage).
int CombinedStatus(const std::vector<int>& runStatuses);

// What became of one device's run.
struct DeviceResult {
  ParallelDevice device = {};
  std::optional<platform::ChildEnd> end = std::nullopt;  // nothing when it could not be started
  std::string startError = {};
  double seconds = 0;
};

// "upgraded", "no modem", "failed", "killed by signal 9", "not started: ...".
std::string ResultText(const DeviceResult& result);

// The summary: a heading, then one aligned line per device with its result and time taken.
std::vector<std::string> SummaryLines(const std::vector<DeviceResult>& results);

}  // namespace app
