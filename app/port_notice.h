#pragma once

#include <cstdint>
#include <string>

#include "app/com_port_devices.h"
#include "app/main_window.h"
#include "app/run_record.h"

namespace app {

// Shows in the window what the program knows of COM1..COM4 beyond the specified rows: each
// port's device and, after an open, why it failed, as the tooltip of its label and row; and
// once a discovery has ended, a notice outside the event log when a port that has a device
// could not be opened, which neither stops the run nor waits for a click.
class PortNotice {
 public:
  PortNotice(TForm1& form, ComPortDevices& ports, RunRecord* record);
  ~PortNotice();
  PortNotice(const PortNotice&) = delete;
  PortNotice& operator=(const PortNotice&) = delete;

  void DiscoveryEnded();

 private:
  void ShowHint(std::uint8_t comNumber);
  void Clear();

  TForm1& form_;
  ComPortDevices& ports_;
  RunRecord* record_;
  int progressToken_;
};

// "Could not open COM1 (permission denied), COM3 (busy). To be allowed, ..." for the ports whose
// last open failed; empty when none did.
std::string OpenFailureNotice(const ComPortDevices& ports);

}  // namespace app
