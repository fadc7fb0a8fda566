/*
 * Decides which serial device each COM gets and describes the result. ResolveComPorts first takes
 * each COM's name from the options, or else from the environment. Devices matched by those names
 * are removed from the automatic order, which lists USB adapters with by-id names, then other USB
 * adapters, then on-board ttyS ports. The remaining devices fill the unnamed COMs in turn.
 * DescribeAssignment and DescribeDevice each render one line of text.
 */
#include "platform/serial_port_map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace platform {
namespace {

// The text after the last slash, or the whole path when there is no slash: "/dev/ttyUSB0" gives
// "ttyUSB0".
std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsOnBoard(const SerialDeviceInfo& device) {
  return BaseName(device.path).starts_with("ttyS");
}

// A name matches a device's path or its by-id path; the empty check keeps an empty name from
// matching a device that has no by-id path.
bool Names(const SerialDeviceInfo& device, const std::string& name) {
  return name == device.path || (!device.byIdPath.empty() && name == device.byIdPath);
}

}  // namespace

// Returns a copy of the first device the name matches, or nothing when no device matches.
std::optional<SerialDeviceInfo> FindNamed(const std::vector<SerialDeviceInfo>& found,
                                          const std::string& name) {
  const auto it = std::find_if(found.begin(), found.end(),
                               [&](const SerialDeviceInfo& device) { return Names(device, name); });
  if (it == found.end()) return std::nullopt;
  return *it;
}

std::vector<SerialDeviceInfo> AutomaticOrder(const std::vector<SerialDeviceInfo>& found) {
  std::vector<SerialDeviceInfo> byId;
  std::vector<SerialDeviceInfo> usb;
  std::vector<SerialDeviceInfo> onBoard;
  // Devices that are neither USB adapters nor ttyS ports are left out of the automatic order
  // entirely.
  for (const SerialDeviceInfo& device : found) {
    if (device.IsUsbAdapter()) {
      (device.byIdPath.empty() ? usb : byId).push_back(device);
    } else if (IsOnBoard(device)) {
      onBoard.push_back(device);
    }
  }
  // By-id names are sorted as plain strings, while paths are sorted naturally so that ttyUSB2
  // comes before ttyUSB10.
  std::sort(byId.begin(), byId.end(),
            [](const auto& a, const auto& b) { return a.byIdPath < b.byIdPath; });
  const auto byPath = [](const auto& a, const auto& b) { return NaturalLess(a.path, b.path); };
  std::sort(usb.begin(), usb.end(), byPath);
  std::sort(onBoard.begin(), onBoard.end(), byPath);
  byId.insert(byId.end(), usb.begin(), usb.end());
  byId.insert(byId.end(), onBoard.begin(), onBoard.end());
  return byId;
}

namespace {

// Four lowercase hex digits, zero-padded: 0x1a gives "001a". The five bytes hold the digits and
// the terminator.
std::string Hex4(std::uint16_t value) {
  char text[5];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// "FTDI FT232R USB UART": the maker and the product, without saying the maker twice.
std::string MakerAndProduct(const SerialDeviceInfo& device) {
  // With maker "Acme", the description "Acme USB UART" is used alone because it already starts
  // with the maker, while "USB UART" becomes "Acme USB UART".
  if (device.manufacturer.empty()) return device.description;
  if (device.description.empty() || device.description.find(device.manufacturer) == 0) {
    return device.description.empty() ? device.manufacturer : device.description;
  }
  return device.manufacturer + " " + device.description;
}

// Empty parts are skipped, so no stray ", " appears.
std::string JoinNonEmpty(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += part;
  }
  return joined;
}

}  // namespace

// Any one of a vendor id, a by-id name, or a ttyUSB or ttyACM base name makes a device count as
// USB, even a ttyS port.
bool SerialDeviceInfo::IsUsbAdapter() const {
  const std::string_view name = BaseName(path);
  return vendorId.has_value() || !byIdPath.empty() || name.starts_with("ttyUSB") ||
         name.starts_with("ttyACM");
}

// Compares two strings character by character, but reads digit runs as whole numbers, so "ttyUSB2"
// sorts before "ttyUSB10"; runs such as "07" and "7" compare equal and the scan moves on past
// them.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const bool digitA = std::isdigit(static_cast<unsigned char>(a[i]));
    const bool digitB = std::isdigit(static_cast<unsigned char>(b[j]));
    if (digitA && digitB) {
      std::size_t endA = i;
      std::size_t endB = j;
      while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
        ++endA;
      while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
        ++endB;
      // Compared as numbers: leading zeros aside, the longer run is the larger.
      std::string_view runA = std::string_view(a).substr(i, endA - i);
      std::string_view runB = std::string_view(b).substr(j, endB - j);
      while (runA.size() > 1 && runA.front() == '0')
        runA.remove_prefix(1);
      while (runB.size() > 1 && runB.front() == '0')
        runB.remove_prefix(1);
      // "010" against "9" trims to "10" and "9"; the longer run is the larger number, so "9" sorts
      // first.
      if (runA.size() != runB.size()) return runA.size() < runB.size();
      if (runA != runB) return runA < runB;
      i = endA;
      j = endB;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // When one string runs out, the one with fewer characters left is smaller, so a prefix sorts
  // first; two strings that end together give false.
  return a.size() - i < b.size() - j;
}

ComMap ResolveComPorts(const std::vector<SerialDeviceInfo>& found, const ComNames& options,
                       const ComNames& environment) {
  ComMap map;
  for (std::size_t i = 0; i < ComCount; ++i) {
    // An option for a COM overrides the environment even when the option's device is not found;
    // the COM then keeps the name with no device info.
    const bool byOption = options[i].has_value();
    const std::optional<std::string>& name = byOption ? options[i] : environment[i];
    if (!name) continue;
    map[i] = {byOption ? ComSource::Option : ComSource::Environment, *name,
              FindNamed(found, *name)};
  }
  const auto named = [&](const SerialDeviceInfo& device) {
    return std::any_of(map.begin(), map.end(), [&](const ComAssignment& assignment) {
      return assignment.source != ComSource::None && Names(device, assignment.device);
    });
  };
  // Devices that a COM already names are removed, so the automatic pass never gives such a device
  // to a second COM.
  std::vector<SerialDeviceInfo> candidates = AutomaticOrder(found);
  std::erase_if(candidates, named);
  auto next = candidates.begin();
  for (ComAssignment& assignment : map) {
    // COMs are filled in index order; once the candidates run out, the remaining COMs stay None.
    if (assignment.source != ComSource::None || next == candidates.end()) continue;
    const SerialDeviceInfo& device = *next++;
    assignment = {ComSource::Automatic, device.byIdPath.empty() ? device.path : device.byIdPath,
                  device};
  }
  return map;
}

std::string DescribeAssignment(std::size_t comNumber, const ComAssignment& assignment) {
  const std::string com = "COM" + std::to_string(comNumber) + " = ";
  if (assignment.source == ComSource::None) return com + "(none)";
  std::vector<std::string> details;
  if (assignment.info) {
    const SerialDeviceInfo& info = *assignment.info;
    // The node path is added only when the COM was named otherwise, for example by a by-id path.
    if (info.path != assignment.device) details.push_back(info.path);
    details.push_back(MakerAndProduct(info));
    if (!info.serialNumber.empty()) details.push_back("serial " + info.serialNumber);
  }
  if (assignment.source == ComSource::Option) details.push_back("set by --port");
  if (assignment.source == ComSource::Environment) {
    details.push_back("set by TESSARY_COM" + std::to_string(comNumber));
  }
  const std::string joined = JoinNonEmpty(details);
  // With no details this gives "COM1 = /dev/ttyS0"; otherwise the details follow the name in
  // parentheses.
  return com + (joined.empty() ? assignment.device : assignment.device + " (" + joined + ")");
}

std::string DescribeDevice(const SerialDeviceInfo& device) {
  std::string usbId;
  // The USB id is shown only when both ids are known, in the form "USB vvvv:pppp".
  if (device.vendorId && device.productId) {
    usbId = "USB " + Hex4(*device.vendorId) + ":" + Hex4(*device.productId);
  }
  const std::string serial = device.serialNumber.empty() ? "" : "serial " + device.serialNumber;
  const std::string details =
      JoinNonEmpty({device.byIdPath, MakerAndProduct(device), usbId, serial});
  return details.empty() ? device.path : device.path + ": " + details;
}

}  // namespace platform
