#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A serial device the system reports, as a backend enumerates it.
struct SerialDeviceInfo {
  std::string path = {};      // the device node, /dev/ttyUSB0
  std::string byIdPath = {};  // its stable /dev/serial/by-id name, empty when it has none
  std::string description = {};
  std::string manufacturer = {};
  std::optional<std::uint16_t> vendorId = {};  // USB adapters only
  std::optional<std::uint16_t> productId = {};
  std::string serialNumber = {};

  bool IsUsbAdapter() const;
};

inline constexpr std::size_t ComCount = 4;

// Where COMn's device came from.
enum class ComSource { None, Option, Environment, Automatic };

struct ComAssignment {
  ComSource source = ComSource::None;
  std::string device = {};                    // empty when the COM is absent
  std::optional<SerialDeviceInfo> info = {};  // what the system reports of that device, if anything
};

using ComMap = std::array<ComAssignment, ComCount>;
// A device named for COMn (index n - 1), when one was.
using ComNames = std::array<std::optional<std::string>, ComCount>;

// The device found that name (its path or its by-id name) stands for, if any.
std::optional<SerialDeviceInfo> FindNamed(const std::vector<SerialDeviceInfo>& found,
                                          const std::string& name);

// The devices found that may fill a COM no one named, in the order they fill them: USB
// adapters first (their by-id names in name order, then the rest in natural order of their
// paths), then on-board ports in natural order. Other devices are left out.
std::vector<SerialDeviceInfo> AutomaticOrder(const std::vector<SerialDeviceInfo>& found);

// COM1..COM4 in this order of precedence: the device named by an option, then by the
// environment, then the devices found that no COM names yet: USB adapters first (their by-id
// names in name order, then the rest in natural order of their paths), then on-board ports in
// natural order. A COM left over is absent.
ComMap ResolveComPorts(const std::vector<SerialDeviceInfo>& found, const ComNames& options,
                       const ComNames& environment);

// "COM1 = /dev/serial/by-id/usb-X (/dev/ttyUSB0, FTDI FT232R, serial A1B2C3)", or
// "COM3 = (none)"; comNumber is 1..4.
std::string DescribeAssignment(std::size_t comNumber, const ComAssignment& assignment);

// One line per device for a listing: path, by-id name, description, vendor:product, serial.
std::string DescribeDevice(const SerialDeviceInfo& device);

// Orders names as a person counts: ttyS2 before ttyS10.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace platform
