#pragma once

#include <string>
#include <vector>

#include "platform/serial_port_map.h"

namespace app {

// A device of a run that flashes every device at once, with the name its lines carry.
struct ParallelDevice {
  std::string name;  // "ttyUSB3", or "COM2" for a device named as a COM
  std::string path;
  bool operator==(const ParallelDevice&) const = default;
};

// The devices of a parallel run: COM1..COM4 as the options name them (over the environment),
// then the plain devices named, in their order; when nothing is named, every device found,
// those that COMs would take first and in their order. A device named twice counts once. A
// device is called by its COM, else by the last part of its node's path; two devices that
// would be called alike are called by their paths.
std::vector<ParallelDevice> ParallelDevices(const std::vector<platform::SerialDeviceInfo>& found,
                                            const platform::ComNames& options,
                                            const std::vector<std::string>& devices,
                                            const platform::ComNames& environment);

// The log file of one device's run, beside the run's own: run.log -> run.ttyUSB3.log.
std::string DeviceLogFile(const std::string& logFile, const std::string& deviceName);

}  // namespace app
