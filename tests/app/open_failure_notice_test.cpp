/*
 * Checks the text that explains why serial ports could not be opened. FailingPorts makes every
 * Open throw a SerialOpenError carrying the problem the table gives for that COM number.
 * ComPortDevices sits on top of it with a COM map and keeps each failure. OpenFailureNotice then
 * sums up all of them, and Hint gives one port's device along with its last failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/com_port_devices.h"
#include "app/port_notice.h"
#include "platform/serial_open_error.h"

namespace app {
namespace {

using platform::SerialOpenFault;
using platform::SerialOpenProblem;

// Ports that fail to open as a table says.
class FailingPorts : public platform::SerialPortFactory {
 public:
  explicit FailingPorts(std::map<std::uint8_t, SerialOpenProblem> problems)
      : problems_(std::move(problems)) {}
  std::unique_ptr<platform::SerialDevice> Open(std::uint8_t comNumber) override {
    // at() throws std::out_of_range for a COM number missing from the table, so every case lists
    // each port it opens.
    throw platform::SerialOpenError(problems_.at(comNumber));
  }

 private:
  std::map<std::uint8_t, SerialOpenProblem> problems_;
};

// Refused names a device group and OwnerOnly does not. Both still read "permission denied", and
// the remedy naming the group is given once.
const SerialOpenProblem Refused{
    .fault = SerialOpenFault::PermissionDenied, .device = "/dev/ttyUSB0", .deviceGroup = "dialout"};
const SerialOpenProblem OwnerOnly{.fault = SerialOpenFault::PermissionDenied,
                                  .device = "/dev/ttyS0"};
const SerialOpenProblem Busy{
    .fault = SerialOpenFault::Busy, .device = "/dev/ttyACM0", .lockHolder = "minicom (process 7)"};
const SerialOpenProblem Gone{.fault = SerialOpenFault::NoSuchDevice, .device = "/tmp/com4"};
// Absent has no device path. The test leaves such ports out of the map, and they are missing from
// the notice.
const SerialOpenProblem Absent{.fault = SerialOpenFault::NoDevice};

struct NoticeCase {
  const char* name;
  std::map<std::uint8_t, SerialOpenProblem> problems;
  std::string notice;
};

void PrintTo(const NoticeCase& row, std::ostream* os) {
  *os << row.name;
}

class OpenFailureNoticeText : public ::testing::TestWithParam<NoticeCase> {};

// Discovery has tried all four ports; only those that have a device count.
TEST_P(OpenFailureNoticeText, GroupsThePortsByReasonAndGivesEachRemedyOnce) {
  FailingPorts failing(GetParam().problems);
  platform::ComMap map;
  for (const auto& [com, problem] : GetParam().problems) {
    if (problem.fault != SerialOpenFault::NoDevice)
      map[com - 1] = {platform::ComSource::Automatic, problem.device};
  }
  ComPortDevices ports(failing, map, nullptr);
  for (std::uint8_t n = 1; n <= 4; ++n)
    EXPECT_THROW(ports.Open(n), platform::SerialOpenError);
  EXPECT_EQ(OpenFailureNotice(ports), GetParam().notice);
}

// Ports with the same reason are joined, as in "COM1, COM2 and COM3 (permission denied)".
// Different reasons each follow their own port. With only absent ports the notice is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenFailureNoticeText,
    ::testing::Values(
        NoticeCase{"NoPortHasADevice", {{1, Absent}, {2, Absent}, {3, Absent}, {4, Absent}}, ""},
        NoticeCase{"RefusedPortsShareTheirReason",
                   {{1, Refused}, {2, Refused}, {3, OwnerOnly}, {4, Absent}},
                   "Could not open COM1, COM2 and COM3 (permission denied). To be allowed, join "
                   "group dialout: sudo usermod -aG dialout $USER, then log in again."},
        NoticeCase{"EveryKindOfReason",
                   {{1, Absent}, {2, Busy}, {3, Refused}, {4, Gone}},
                   "Could not open COM2 (busy, in use by minicom (process 7)), COM3 (permission "
                   "denied), COM4 (no such device). To be allowed, join group dialout: sudo "
                   "usermod -aG dialout $USER, then log in again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenFailureHint, NamesTheDeviceAndWhyItCouldNotBeOpened) {
  FailingPorts failing({{1, OwnerOnly}});
  platform::ComMap map;
  map[0] = {platform::ComSource::Automatic, "/dev/ttyS0"};
  ComPortDevices ports(failing, map, nullptr);
  EXPECT_EQ(ports.Hint(1), "COM1 = /dev/ttyS0");
  EXPECT_THROW(ports.Open(1), platform::SerialOpenError);
  // Only after an Open has failed does the hint gain a second line with the reason.
  EXPECT_EQ(
      ports.Hint(1),
      "COM1 = /dev/ttyS0\ncannot open /dev/ttyS0: permission denied; only its owner may open it");
}

}  // namespace
}  // namespace app
