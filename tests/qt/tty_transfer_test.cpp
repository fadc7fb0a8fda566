#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ascii_protocol.h"
#include "platform/com_port.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/qt/qt_serial_device.h"
#include "qt_app_fixture.h"

namespace platform {
namespace {

// The transfer of a file over a real tty: it is over only when the kernel has sent the bytes
// on, and a device that has vanished fails it.
class TtyTransferTest : public QtAppTest {
 protected:
  // COM1 is the pseudo-terminal, with a kernel output queue that the test decides.
  class PtyPorts final : public SerialPortFactory {
   public:
    explicit PtyPorts(TtyTransferTest& test) : test_(test) {}
    std::unique_ptr<SerialDevice> Open(std::uint8_t) override {
      return std::make_unique<QtSerialDevice>(test_.loop, test_.pty.SlavePath(),
                                              [this](int) { return test_.kernelQueue; });
    }

   private:
    TtyTransferTest& test_;
  };

  TtyTransferTest() {
    std::ofstream(path, std::ios::binary) << std::string(FileSize, 'h');
    protocol.SetFileMask(path.string());
    protocol.SetStatusInterval(2);
    protocol.SetTransmitTimeout(6);
    protocol.OnProtocolFinish = [this](std::int32_t) { ends.push_back("finish"); };
    protocol.OnProtocolError = [this](std::int32_t) { ends.push_back("error"); };
  }
  ~TtyTransferTest() override { std::filesystem::remove(path); }

  // Pumps the loop, the far end reading whatever arrives, until done() holds; bounded so that a
  // fault cannot hang the test.
  template <typename Done>
  bool PumpUntil(Done done) {
    for (int round = 0; round < 200 && !done(); ++round) {
      loop.ProcessMessages(20);
      if (farEndReads) ReadFarEnd();
    }
    return done();
  }
  void ReadFarEnd() {
    char buffer[4096];
    for (ssize_t n; (n = read(pty.MasterFd(), buffer, sizeof buffer)) > 0;)
      received += static_cast<std::size_t>(n);
  }

  static constexpr std::size_t FileSize = 20'000;
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tty_transfer_test_" + std::to_string(::getpid()) + ".hex");
  QtEventLoop loop;
  PseudoTerminal pty;
  std::size_t kernelQueue = 0;
  bool farEndReads = true;
  std::size_t received = 0;
  PtyPorts ports{*this};
  ComPort port{loop, ports};
  AsciiProtocol protocol{loop, port};
  std::vector<std::string> ends;
};

TEST_F(TtyTransferTest, FinishesOnlyOnceTheKernelHasSentTheLastByte) {
  kernelQueue = 300;
  protocol.SetTransmitTimeout(1092);
  protocol.StartTransmit();
  ASSERT_TRUE(PumpUntil([&] { return received == FileSize; }));
  for (int round = 0; round < 10; ++round)
    loop.ProcessMessages(20);
  EXPECT_TRUE(ends.empty());

  kernelQueue = 0;
  EXPECT_TRUE(PumpUntil([&] { return !ends.empty(); }));
  EXPECT_EQ(ends, std::vector<std::string>{"finish"});
}

// As when the modem holds CTS low: the kernel keeps the bytes and the stall time-out runs.
TEST_F(TtyTransferTest, AKernelQueueThatNeverDrainsFailsTheTransfer) {
  kernelQueue = 300;
  protocol.StartTransmit();
  EXPECT_TRUE(PumpUntil([&] { return !ends.empty(); }));
  EXPECT_EQ(ends, std::vector<std::string>{"error"});
}

class VanishedDevice : public TtyTransferTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VanishedDevice, FailsTheTransfer) {
  const bool beforeTheStart = GetParam();
  farEndReads = false;  // so that the transfer still runs when the device goes
  port.SetOpen(true);
  if (beforeTheStart) {
    bool reported = false;
    port.OnPortError = [&] { reported = true; };
    pty.Close();
    ASSERT_TRUE(PumpUntil([&] { return reported; }));
    protocol.StartTransmit();
  } else {
    protocol.StartTransmit();
    loop.ProcessMessages(20);
    pty.Close();
  }
  EXPECT_TRUE(PumpUntil([&] { return !ends.empty(); }));
  EXPECT_EQ(ends, std::vector<std::string>{"error"});
}

INSTANTIATE_TEST_SUITE_P(Gone, VanishedDevice, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "BeforeTheStart" : "DuringTheTransfer");
});

}  // namespace
}  // namespace platform
