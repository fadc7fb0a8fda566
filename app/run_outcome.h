#pragma once

#include <string>

#include "app/exit_status.h"

namespace app {

// What a run of the utility came to, as its exit status. An upgrade succeeded when its last
// pass (the main image's, or the boot image's in a package without a main image) ended with
// the modem answering that its new code starts; anything else that ends an upgrade started is
// a failure.
class RunOutcome {
 public:
  void UpgradeStarted() {
    upgradeStarted_ = true;
    lastSucceeded_ = false;
  }
  void UpgradeSucceeded() { lastSucceeded_ = true; }
  // The package cannot serve: none, a damaged one, or one that refused the modem.
  void PackageCannotServe() { packageCannotServe_ = true; }
  // A run without a window stopped short: an error left the step machine where it was.
  void RunStopped() { runStopped_ = true; }
  // A run without a window found no modem to flash where it was to look.
  void NoModemToFlash() { noModemToFlash_ = true; }
  // A flash was interrupted, or a run without a window was stopped before it ended.
  void Interrupted() { interrupted_ = true; }
  // Another running instance holds the drive C: folder; nothing was opened.
  void DriveCInUse() { driveCInUse_ = true; }

  ExitStatus Status() const;
  // A few words on the status, for the run's record.
  std::string Meaning() const;

 private:
  bool upgradeStarted_ = false;
  bool lastSucceeded_ = false;
  bool packageCannotServe_ = false;
  bool runStopped_ = false;
  bool noModemToFlash_ = false;
  bool interrupted_ = false;
  bool driveCInUse_ = false;
};

}  // namespace app
