#pragma once

#include "app/com_port_devices.h"
#include "app/main_window.h"
#include "app/program_state.h"
#include "app/run_record.h"
#include "app/upgrade_operations.h"
#include "platform/stop_signals.h"

namespace app {

inline constexpr const char* CloseDuringFlashQuestion =
    "An upgrade is in progress. Closing now can leave the modem without working code. Close "
    "anyway?";

// Keeps anything but the user's explicit choice from breaking a flash. While Quit is disabled
// by a flash in progress, a request to close the window asks first (No is the default), and
// stop signals are held: the first is only reported, a second ends the run as a confirmed
// close does. Ending a flash that way closes the port, deletes the temporary files, lets
// nothing reach a modem any more, and marks the run interrupted. Outside a flash a request to
// close acts as specified, and a stop signal closes the window as Exit does, after closing the
// port and deleting the temporary files.
class FlashGuard {
 public:
  FlashGuard(TForm1& form, ProgramState& state, UpgradeOperations& operations,
             ComPortDevices& ports, RunRecord* record, platform::StopSignals* stopSignals);
  ~FlashGuard();
  FlashGuard(const FlashGuard&) = delete;
  FlashGuard& operator=(const FlashGuard&) = delete;

  // From FLASH! until the transfer's finish event or the end of a failed run.
  bool FlashInProgress() const;
  bool Interrupted() const { return interrupted_; }
  // A stop signal has closed the window outside a flash.
  bool StoppedBySignal() const { return stoppedBySignal_; }

  // Closes the port, deletes the temporary files and closes the window, asking nothing.
  void CloseDown();

 private:
  bool CloseQuery();
  void OnStopSignal(platform::StopSignal signal);
  void Interrupt();

  TForm1& form_;
  ProgramState& state_;
  UpgradeOperations& operations_;
  ComPortDevices& ports_;
  RunRecord* record_;
  platform::StopSignals* stopSignals_;
  bool asking_ = false;
  int heldSignals_ = 0;
  bool interrupted_ = false;
  bool stoppedBySignal_ = false;
};

}  // namespace app
