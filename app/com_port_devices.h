#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/run_record.h"
#include "platform/serial_device.h"
#include "platform/serial_open_error.h"
#include "platform/serial_port_map.h"

namespace app {

// COM1..COM4 as the program opens them, with what it knows of the devices behind them: the
// mapping, and why the last open of each failed. A failure is reported on standard error as it
// happens, for a COM that has a device; the window reads the rest.
class ComPortDevices : public platform::SerialPortFactory {
 public:
  ComPortDevices(platform::SerialPortFactory& ports, const platform::ComMap& map,
                 RunRecord* record);

  // Throws what the ports throw; platform::EAbort once sealed.
  std::unique_ptr<platform::SerialDevice> Open(std::uint8_t comNumber) override;

  // After an interrupted flash nothing may reach a modem any more.
  void Seal() { sealed_ = true; }

  // "COM2 = /dev/ttyUSB1 (...)" and, after a failed open, why it failed.
  std::string Hint(std::uint8_t comNumber) const;
  // Why the last open of COM n failed, when it did and the COM has a device.
  const std::optional<platform::SerialOpenProblem>& Failure(std::uint8_t comNumber) const;

  // Runs after every open, good or failed, with the COM's number.
  std::function<void(std::uint8_t comNumber)> OnOpened;

 private:
  void Failed(std::uint8_t comNumber, const platform::SerialOpenProblem& problem);

  struct Com {
    std::string description;
    bool hasDevice = false;
    std::optional<platform::SerialOpenProblem> failure;
  };

  platform::SerialPortFactory& ports_;
  RunRecord* record_;
  std::array<Com, platform::ComCount> coms_;
  bool sealed_ = false;
};

}  // namespace app
