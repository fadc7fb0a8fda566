#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/com_port.h"
#include "platform/virtual/virtual_event_loop.h"
#include "sim/simulated_ports.h"
#include "tests/support/intel_hex_writer.h"
#include "tests/support/sample_data.h"

namespace sim {
namespace {

// A port that does not read while it sends an image, as the program does outside a reply wait:
// the boot code's progress fills its input buffer until it holds the modem off, and nothing of
// either side is lost.
TEST(ModemOnTheLine, ProgressFillsThePortUntilItHoldsTheModemOff) {
  platform::VirtualEventLoop loop;
  SimulatedPorts ports(loop);
  const SimulatedModem& modem =
      ports.AddModem(1, {.waitsInBootCode = true, .progressEveryRecords = 1});
  platform::ComPort port(loop, ports);
  const auto runFor = [&loop](Micros span) {
    loop.RunUntil([] { return false; }, loop.Now() + span);
  };

  const std::string image =
      testing_support::IntelHex(testing_support::RandomBytes(8000, 3), 0x10000);
  port.PutString("AT{A}\r");
  for (std::size_t sent = 0; sent < image.size();) {
    const std::size_t count = std::min(port.OutBuffFree(), image.size() - sent);
    port.PutString(image.substr(sent, count));
    sent += count;
    runFor(100'000);
  }
  runFor(2'000'000);
  EXPECT_EQ(port.InBuffUsed(), platform::ComPort::BufferFull);
  EXPECT_TRUE(modem.HasOutput());

  std::string heard;
  for (int round = 0; round < 100; ++round) {
    while (port.CharReady())
      heard.push_back(static_cast<char>(port.GetChar()));
    runFor(10'000);
  }
  std::string expected = "AT{A}\r\r\nProg HEX\r\n";
  const auto records = std::count(image.begin(), image.end(), ':') - 1;
  for (int record = 1; record <= records; ++record)
    expected += "\r\nRecords written: " + std::to_string(record) + "\r\n";
  expected += "\r\nProgram was successful\r\n\r\nBoot>";
  EXPECT_TRUE(heard == expected) << "the modem's output arrived damaged";
  ASSERT_EQ(modem.Images().size(), 1u);
  EXPECT_TRUE(modem.Images()[0].hexBytes == image) << "the image arrived damaged";
}

}  // namespace
}  // namespace sim
