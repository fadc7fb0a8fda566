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
  void Interrupted() { interrupted_ = true; }

  ExitStatus Status() const;
  // A few words on the status, for the run's record.
  std::string Meaning() const;

 private:
  bool upgradeStarted_ = false;
  bool lastSucceeded_ = false;
  bool packageCannotServe_ = false;
  bool interrupted_ = false;
};

}  // namespace app
