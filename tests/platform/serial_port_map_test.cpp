/*
 * Tests how found serial devices are assigned to COM1 through COM4, and how assignments and
 * devices are described in text. ResolveComPorts takes the found devices together with per-COM
 * names from options and from the environment, and returns a ComMap of ComCount entries, each
 * holding a device and its source. An option beats the environment, and an explicitly named device
 * is taken out of the automatic pool. The remaining COMs are filled first from adapters that have
 * a by-id name, ordered by that name, then from other adapters, then from on-board ports, each
 * group in natural order.
 */
#include "platform/serial_port_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// An on-board UART as the listing reports it: only a path and a chip description.
SerialDeviceInfo OnBoard(const std::string& name) {
  return {.path = "/dev/" + name, .description = "16550A"};
}

// A USB adapter with full details; an empty byId means the device has no by-id link.
SerialDeviceInfo Usb(const std::string& name, const std::string& byId = {}) {
  return {.path = "/dev/" + name,
          .byIdPath = byId.empty() ? "" : "/dev/serial/by-id/" + byId,
          .description = "FT232R USB UART",
          .manufacturer = "FTDI",
          .vendorId = 0x0403,
          .productId = 0x6001,
          .serialNumber = "A1B2C3"};
}

struct ResolutionCase {
  const char* name;
  std::vector<SerialDeviceInfo> found;
  ComNames options;
  ComNames environment;
  // The expected device for each COM; an empty string also means its source must be None.
  std::array<std::string, 4> devices;  // COM1..COM4, empty for none
};

// gtest uses this to print a parameter, so a failing row is shown by its name.
void PrintTo(const ResolutionCase& row, std::ostream* os) {
  *os << row.name;
}

class ComResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ComResolution, GivesEachComItsDevice) {
  const ResolutionCase& row = GetParam();
  const ComMap map = ResolveComPorts(row.found, row.options, row.environment);
  for (std::size_t i = 0; i < ComCount; ++i) {
    EXPECT_EQ(map[i].device, row.devices[i]) << "COM" << i + 1;
    EXPECT_EQ(map[i].source == ComSource::None, row.devices[i].empty()) << "COM" << i + 1;
  }
}

// In the option row, COM2's option beats its environment value, and COM1 takes /tmp/com1 from the
// environment although nothing by that path was found; with ttyUSB0 gone from the pool, COM3 gets
// usb-B and COM4 gets ttyS0. In the by-id row, usb-A is named for COM4, so only usb-B is left to
// assign.
INSTANTIATE_TEST_SUITE_P(
    Table, ComResolution,
    ::testing::Values(
        ResolutionCase{"NothingFound", {}, {}, {}, {"", "", "", ""}},
        ResolutionCase{"OnBoardInNaturalOrder",
                       {OnBoard("ttyS10"), OnBoard("ttyS2"), OnBoard("ttyS1")},
                       {},
                       {},
                       {"/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10", ""}},
        ResolutionCase{
            "UsbByIdNamesFirstThenOtherAdaptersThenOnBoard",
            {OnBoard("ttyS0"), Usb("ttyACM0"), Usb("ttyUSB1", "usb-B"), Usb("ttyUSB0", "usb-C"),
             Usb("ttyUSB10"), Usb("ttyUSB2")},
            {},
            {},
            {"/dev/serial/by-id/usb-B", "/dev/serial/by-id/usb-C", "/dev/ttyACM0", "/dev/ttyUSB2"}},
        ResolutionCase{"OptionBeatsEnvironmentAndTakesItsDeviceOutOfThePool",
                       {Usb("ttyUSB0", "usb-A"), Usb("ttyUSB1", "usb-B"), OnBoard("ttyS0")},
                       {std::nullopt, "/dev/ttyUSB0"},
                       {"/tmp/com1", "/dev/ttyS9"},
                       {"/tmp/com1", "/dev/ttyUSB0", "/dev/serial/by-id/usb-B", "/dev/ttyS0"}},
        ResolutionCase{"DeviceNamedByItsByIdNameIsNotGivenTwice",
                       {Usb("ttyUSB0", "usb-A"), Usb("ttyUSB1", "usb-B")},
                       {},
                       {std::nullopt, std::nullopt, std::nullopt, "/dev/serial/by-id/usb-A"},
                       {"/dev/serial/by-id/usb-B", "", "", "/dev/serial/by-id/usb-A"}},
        ResolutionCase{"OtherKindsOfTerminalAreNeverTakenAutomatically",
                       {{.path = "/dev/ttyAMA0"}, {.path = "/dev/rfcomm0"}, OnBoard("ttyS3")},
                       {},
                       {},
                       {"/dev/ttyS3", "", "", ""}},
        ResolutionCase{"MoreDevicesThanComs",
                       {OnBoard("ttyS0"), OnBoard("ttyS1"), OnBoard("ttyS2"), OnBoard("ttyS3"),
                        OnBoard("ttyS4")},
                       {},
                       {},
                       {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}}));

TEST(ComDescription, NamesTheDeviceItsNodeMakerAndSerialNumber) {
  const ComMap map = ResolveComPorts({Usb("ttyUSB0", "usb-FTDI_A1B2C3")}, {}, {});
  // The first argument is the COM number counting from 1, while the map is indexed from 0.
  EXPECT_EQ(DescribeAssignment(1, map[0]),
            "COM1 = /dev/serial/by-id/usb-FTDI_A1B2C3 (/dev/ttyUSB0, FTDI FT232R USB UART, "
            "serial A1B2C3)");
  // A COM with no device reads "(none)".
  EXPECT_EQ(DescribeAssignment(3, map[2]), "COM3 = (none)");
}

TEST(ComDescription, SaysWhoNamedAnExplicitDevice) {
  const ComMap map = ResolveComPorts({OnBoard("ttyS0")}, {"/dev/ttyS0"}, {std::nullopt, "/tmp/x"});
  // An explicit device that was found shows that device's description, then the setting that named
  // it; /tmp/x matches nothing found, so only its setter appears.
  EXPECT_EQ(DescribeAssignment(1, map[0]), "COM1 = /dev/ttyS0 (16550A, set by --port)");
  EXPECT_EQ(DescribeAssignment(2, map[1]), "COM2 = /tmp/x (set by TESSARY_COM2)");
}

TEST(DeviceListing, GivesPathByIdNameDescriptionUsbIdAndSerial) {
  EXPECT_EQ(DescribeDevice(Usb("ttyUSB0", "usb-A")),
            "/dev/ttyUSB0: /dev/serial/by-id/usb-A, FTDI FT232R USB UART, USB 0403:6001, "
            "serial A1B2C3");
  // Empty fields are left out together with their separators.
  EXPECT_EQ(DescribeDevice({.path = "/dev/ttyS0"}), "/dev/ttyS0");
}

TEST(NaturalOrder, CountsDigitRunsAsNumbers) {
  EXPECT_TRUE(NaturalLess("ttyS2", "ttyS10"));
  EXPECT_FALSE(NaturalLess("ttyS10", "ttyS2"));
  EXPECT_TRUE(NaturalLess("ttyACM9", "ttyUSB0"));
  // A name that is a prefix of the other sorts first.
  EXPECT_TRUE(NaturalLess("ttyS1", "ttyS1a"));
  // Leading zeros do not count, so "ttyS01" and "ttyS1" are equal and neither is less.
  EXPECT_FALSE(NaturalLess("ttyS01", "ttyS1"));
  EXPECT_FALSE(NaturalLess("ttyS1", "ttyS01"));
}

}  // namespace
}  // namespace platform
