#pragma once

namespace app {

// How tessary-flash ends, for the scripts that run it.
enum ExitStatus : int {
  ExitSucceeded = 0,      // the last upgrade succeeded, or none was started
  ExitUpgradeFailed = 1,  // the last upgrade started failed
  // A bad option, no display for the window, or a drive C: folder that another running
  // instance holds; nothing opened.
  ExitWrongUsage = 2,
  ExitPackageCannotServe = 3,  // no package, a damaged one, or one that refused the modem
  ExitNoModemToFlash = 4,      // a run without a window found no modem to flash
  ExitInterrupted = 5,         // a flash was interrupted by a confirmed close or a second signal
};

}  // namespace app
