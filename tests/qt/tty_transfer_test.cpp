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
      return std::make_unique<QtSerialDevice>(test_.loop_, test_.pty_.SlavePath(),
                                              [this](int) { return test_.kernelQueue_; });
    }

   private:
    TtyTransferTest& test_;
  };

  TtyTransferTest() {
    std::ofstream(path_, std::ios::binary) << std::string(FileSize, 'h');
    protocol_.SetFileMask(path_.string());
    protocol_.SetStatusInterval(2);
    protocol_.SetTransmitTimeout(6);
    protocol_.OnProtocolFinish = [this](std::int32_t) { ends_.push_back("finish"); };
    protocol_.OnProtocolError = [this](std::int32_t) { ends_.push_back("error"); };
  }
  ~TtyTransferTest() override { std::filesystem::remove(path_); }

  // Pumps the loop, the far end reading whatever arrives, until done() holds; bounded so that a
  // fault cannot hang the test.
  template <typename Done>
  bool PumpUntil(Done done) {
    for (int round = 0; round < 200 && !done(); ++round) {
      loop_.ProcessMessages(20);
      if (farEndReads_) ReadFarEnd();
    }
    return done();
  }
  void ReadFarEnd() {
    char buffer[4096];
    for (ssize_t n; (n = read(pty_.MasterFd(), buffer, sizeof buffer)) > 0;)
      received_ += static_cast<std::size_t>(n);
  }

  static constexpr std::size_t FileSize = 20'000;
  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("tty_transfer_test_" + std::to_string(::getpid()) + ".hex");
  QtEventLoop loop_;
  PseudoTerminal pty_;
  std::size_t kernelQueue_ = 0;
  bool farEndReads_ = true;
  std::size_t received_ = 0;
  PtyPorts ports_{*this};
  ComPort port_{loop_, ports_};
  AsciiProtocol protocol_{loop_, port_};
  std::vector<std::string> ends_;
};

TEST_F(TtyTransferTest, FinishesOnlyOnceTheKernelHasSentTheLastByte) {
  kernelQueue_ = 300;
  protocol_.SetTransmitTimeout(1092);
  protocol_.StartTransmit();
  ASSERT_TRUE(PumpUntil([&] { return received_ == FileSize; }));
  for (int round = 0; round < 10; ++round)
    loop_.ProcessMessages(20);
  EXPECT_TRUE(ends_.empty());

  kernelQueue_ = 0;
  EXPECT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, std::vector<std::string>{"finish"});
}

// As when the modem holds CTS low: the kernel keeps the bytes and the stall time-out runs.
TEST_F(TtyTransferTest, AKernelQueueThatNeverDrainsFailsTheTransfer) {
  kernelQueue_ = 300;
  protocol_.StartTransmit();
  EXPECT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, std::vector<std::string>{"error"});
}

class VanishedDevice : public TtyTransferTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VanishedDevice, FailsTheTransfer) {
  const bool beforeTheStart = GetParam();
  farEndReads_ = false;  // so that the transfer still runs when the device goes
  port_.SetOpen(true);
  if (beforeTheStart) {
    bool reported = false;
    port_.OnPortError = [&] { reported = true; };
    pty_.Close();
    ASSERT_TRUE(PumpUntil([&] { return reported; }));
    protocol_.StartTransmit();
  } else {
    protocol_.StartTransmit();
    loop_.ProcessMessages(20);
    pty_.Close();
  }
  EXPECT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, std::vector<std::string>{"error"});
}

INSTANTIATE_TEST_SUITE_P(Gone, VanishedDevice, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "BeforeTheStart" : "DuringTheTransfer");
});

}  // namespace
}  // namespace platform
