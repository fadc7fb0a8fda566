#pragma once

namespace app {

// How tessary-flash ends, for the scripts that run it.
enum ExitStatus : int {
  ExitSucceeded = 0,           // the last upgrade succeeded, or none was started
  ExitUpgradeFailed = 1,       // the last upgrade started failed
  ExitWrongUsage = 2,          // a bad option, or no display for the window; nothing opened
  ExitPackageCannotServe = 3,  // no package, a damaged one, or one that refused the modem
  ExitNoModemToFlash = 4,      // a run without a window found no modem to flash
  ExitInterrupted = 5,         // a flash was interrupted by a confirmed close or a second signal
};

}  // namespace app
