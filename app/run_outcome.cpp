#include "app/run_outcome.h"

namespace app {

ExitStatus RunOutcome::Status() const {
  if (interrupted_) return ExitInterrupted;
  if (packageCannotServe_) return ExitPackageCannotServe;
  if (upgradeStarted_ && !lastSucceeded_) return ExitUpgradeFailed;
  return ExitSucceeded;
}

std::string RunOutcome::Meaning() const {
  switch (Status()) {
    case ExitSucceeded:
      return upgradeStarted_ ? "the last upgrade succeeded" : "no upgrade was started";
    case ExitUpgradeFailed:
      return "the last upgrade failed";
    case ExitWrongUsage:
      return "wrong usage";
    case ExitPackageCannotServe:
      return "the package cannot serve";
    case ExitInterrupted:
      return "interrupted during a flash";
  }
  return {};
}

}  // namespace app
