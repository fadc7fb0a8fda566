/*
 * Lists the serial ports Qt reports, copying each one's path, description, maker, USB identifiers
 * and serial number, and attaching the by-id name that leads to the same device node.
 */
#include "platform/qt/qt_serial_ports.h"

#include <QSerialPortInfo>

#include <filesystem>

#include "platform/posix/serial_by_id.h"

namespace platform {

std::vector<SerialDeviceInfo> EnumerateSerialDevices() {
  const auto byId = ReadByIdNames();
  std::vector<SerialDeviceInfo> devices;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
    SerialDeviceInfo device;
    device.path = port.systemLocation().toStdString();
    std::error_code error;
    // The by-id table is keyed by device node, so the reported path is first resolved through
    // symlinks; if resolving fails, the path as reported is looked up instead.
    const std::string node = std::filesystem::canonical(device.path, error).string();
    if (const auto it = byId.find(error ? device.path : node); it != byId.end()) {
      device.byIdPath = it->second;
    }
    device.description = port.description().toStdString();
    device.manufacturer = port.manufacturer().toStdString();
    if (port.hasVendorIdentifier()) device.vendorId = port.vendorIdentifier();
    if (port.hasProductIdentifier()) device.productId = port.productIdentifier();
    device.serialNumber = port.serialNumber().toStdString();
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace platform
