/*
 * Reduces the run's recorded flags to one exit status and a short text explaining it.
 */
#include "app/run_outcome.h"

namespace app {

// Checks run in priority order: drive C: in use, interrupted, package cannot serve, upgrade
// failed, no modem. Example: with interrupted_ and packageCannotServe_ both set, the result is
// ExitInterrupted.
ExitStatus RunOutcome::Status() const {
  if (driveCInUse_) return ExitWrongUsage;
  if (interrupted_) return ExitInterrupted;
  if (packageCannotServe_) return ExitPackageCannotServe;
  if (runStopped_ || (upgradeStarted_ && !lastSucceeded_)) return ExitUpgradeFailed;
  if (noModemToFlash_) return ExitNoModemToFlash;
  return ExitSucceeded;
}

std::string RunOutcome::Meaning() const {
  switch (Status()) {
    case ExitSucceeded:
      // Success with no upgrade started is still ExitSucceeded; only the text tells the two apart.
      return upgradeStarted_ ? "the last upgrade succeeded" : "no upgrade was started";
    case ExitUpgradeFailed:
      return runStopped_ ? "the run stopped at an error" : "the last upgrade failed";
    case ExitWrongUsage:
      return driveCInUse_ ? "the drive C: folder is in use by another instance" : "wrong usage";
    case ExitPackageCannotServe:
      return "the package cannot serve";
    case ExitNoModemToFlash:
      return "no modem to flash";
    case ExitInterrupted:
      return upgradeStarted_ ? "interrupted during a flash" : "stopped before any flash";
  }
  // Reached only for a status outside the listed cases.
  return {};
}

}  // namespace app
