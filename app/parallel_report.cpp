/*
 * Turns the ends of child runs into exit statuses, result words and a summary table. RunStatus
 * maps one child's end to a known status, CombinedStatus reduces all of them to one status for the
 * whole run, and SummaryLines lays out one padded row per device using ResultText.
 */
#include "app/parallel_report.h"

#include <algorithm>
#include <cstdio>

#include "app/exit_status.h"

namespace app {
namespace {

// Worst first.
constexpr int Severity[] = {ExitInterrupted, ExitUpgradeFailed, ExitPackageCannotServe,
                            ExitWrongUsage};

std::string Padded(std::string text, std::size_t width) {
  // Text is only ever widened with spaces, never cut short.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

int RunStatus(const platform::ChildEnd& end) {
  // A run ended by a signal counts as interrupted, whatever its exit status.
  if (end.killedBy != 0) return ExitInterrupted;
  switch (end.exitStatus) {
    case ExitSucceeded:
    case ExitUpgradeFailed:
    case ExitWrongUsage:
    case ExitPackageCannotServe:
    case ExitNoModemToFlash:
    case ExitInterrupted:
      return end.exitStatus;
  }
  // An exit status outside the known set is treated as a failed upgrade.
  return ExitUpgradeFailed;
}

int CombinedStatus(const std::vector<int>& runStatuses) {
  for (const int status : Severity) {
    if (std::find(runStatuses.begin(), runStatuses.end(), status) != runStatuses.end()) {
      return status;
    }
  }
  // Once no bad status is present, one run that found a modem makes the whole run a success; an
  // empty list gives ExitNoModemToFlash.
  const bool anyModem = std::any_of(runStatuses.begin(), runStatuses.end(),
                                    [](int status) { return status != ExitNoModemToFlash; });
  return anyModem ? ExitSucceeded : ExitNoModemToFlash;
}

std::string ResultText(const DeviceResult& result) {
  // A run that never started has no end; the reason it could not start is shown instead.
  if (!result.end) return "not started: " + result.startError;
  if (result.end->killedBy != 0) return "killed by signal " + std::to_string(result.end->killedBy);
  switch (result.end->exitStatus) {
    case ExitSucceeded:
      return "upgraded";
    case ExitUpgradeFailed:
      return "failed";
    case ExitWrongUsage:
      return "wrong usage";
    case ExitPackageCannotServe:
      return "the package cannot serve";
    case ExitNoModemToFlash:
      return "no modem";
    case ExitInterrupted:
      return "interrupted";
  }
  return "ended with status " + std::to_string(result.end->exitStatus);
}

std::vector<std::string> SummaryLines(const std::vector<DeviceResult>& results) {
  // Each width starts at the length of its column heading and grows to the longest entry.
  std::size_t nameWidth = 6;  // "Device"
  std::size_t pathWidth = 4;
  std::size_t resultWidth = 6;
  for (const DeviceResult& result : results) {
    nameWidth = std::max(nameWidth, result.device.name.size());
    pathWidth = std::max(pathWidth, result.device.path.size());
    resultWidth = std::max(resultWidth, ResultText(result).size());
  }
  const auto line = [&](const std::string& name, const std::string& path,
                        const std::string& outcome, const std::string& time) {
    return "  " + Padded(name, nameWidth) + "  " + Padded(path, pathWidth) + "  " +
           Padded(outcome, resultWidth) + "  " + time;
  };
  std::vector<std::string> lines{"Summary:", line("Device", "Path", "Result", "Time")};
  for (const DeviceResult& result : results) {
    char seconds[32];
    // The time is shown with one decimal place, for example "12.3 s"; it is the last column and is
    // not padded.
    std::snprintf(seconds, sizeof seconds, "%.1f s", result.seconds);
    lines.push_back(line(result.device.name, result.device.path, ResultText(result), seconds));
  }
  return lines;
}

}  // namespace app
