#pragma once

#include <vector>

#include "platform/serial_port_map.h"

namespace platform {

// The serial devices the system reports present, with their by-id names.
std::vector<SerialDeviceInfo> EnumerateSerialDevices();

}  // namespace platform
