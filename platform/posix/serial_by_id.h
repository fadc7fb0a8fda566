#pragma once

#include <map>
#include <string>

namespace platform {

// The stable names udev gives serial devices: for each device node the links point at, the
// first link in name order. A missing folder has none.
std::map<std::string, std::string> ReadByIdNames(const std::string& folder = "/dev/serial/by-id");

}  // namespace platform
