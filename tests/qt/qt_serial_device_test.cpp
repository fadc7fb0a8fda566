/*
 * Tests QtSerialDevice against a pseudo-terminal: the device opens the slave path while the test
 * plays the far end through the master descriptor. Device events (readyRead, bytesWritten, failed)
 * fire only while the Qt loop dispatches, so every wait goes through PumpUntil, which bounds the
 * time a broken device can hold a test. The cases cover the line settings, byte transport, the
 * output limit, pending output with an injected kernel queue count, discarding output, holding
 * input, open failures, a vanished line, destroying the device from its own handlers and how the
 * factory maps port numbers to paths.
 */
#include "platform/qt/qt_serial_device.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/posix/pseudo_terminal.h"
#include "qt_app_fixture.h"

namespace platform {
namespace {

class QtSerialDeviceTest : public QtAppTest {
 protected:
  // Pumps the loop until done() holds; a bound on the rounds keeps a fault from hanging the test.
  template <typename Done>
  bool PumpUntil(Done done) {
    // 200 rounds of at most 50 ms each bound a wait at about 10 s.
    for (int round = 0; round < 200 && !done(); ++round)
      loop_.ProcessMessages(50);
    // The condition is checked again, so the result also holds when it became true in the last
    // round.
    return done();
  }

  std::string ReadMaster(std::size_t count) {
    std::string got;
    PumpUntil([&] {
      char buffer[256];
      const ssize_t n = read(pty_.MasterFd(), buffer, sizeof buffer);
      // Bytes may come in several pieces, so each round appends what one read gives until `count`
      // bytes are in.
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
      return got.size() >= count;
    });
    return got;
  }

  void WriteMaster(const std::string& bytes) {
    ASSERT_EQ(write(pty_.MasterFd(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }

  std::string ReadDevice(SerialDevice& device, std::size_t count) {
    std::string got;
    PumpUntil([&] {
      std::uint8_t buffer[256];
      // Read fills the span it is given and returns how many bytes it put there; 0 adds nothing
      // and the pump goes on.
      const std::size_t n = device.Read(buffer);
      got.append(reinterpret_cast<const char*>(buffer), n);
      return got.size() >= count;
    });
    return got;
  }

  QtEventLoop loop_;
  PseudoTerminal pty_;
};

TEST_F(QtSerialDeviceTest, OpensAt115200EightNoneOneWithHardwareHandshake) {
  QtSerialDevice device(loop_, pty_.SlavePath());
  termios settings{};
  // The settings belong to the tty, so reading them through the test's own slave descriptor shows
  // what the device set.
  ASSERT_EQ(tcgetattr(pty_.SlaveFd(), &settings), 0);
  EXPECT_EQ(cfgetospeed(&settings), B115200);
  EXPECT_EQ(cfgetispeed(&settings), B115200);
  EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_NE(settings.c_cflag & CRTSCTS, 0u);
  // Software flow control and CR-to-NL mapping off, so every byte value passes through unchanged.
  EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL), 0u);
}

TEST_F(QtSerialDeviceTest, CarriesBytesBothWaysUnchanged) {
  QtSerialDevice device(loop_, pty_.SlavePath());
  int readyReads = 0;
  SerialDevice::Events events;
  events.readyRead = [&] { ++readyReads; };
  device.SetEvents(events);

  const std::string command = "ATI0\r\x00\xff\n";
  const std::vector<std::uint8_t> bytes(command.begin(), command.end());
  EXPECT_EQ(device.Write(bytes), bytes.size());
  EXPECT_EQ(ReadMaster(bytes.size()), command);

  WriteMaster("OK\r\n");
  // readyRead must fire before the test reads, showing the device announces input rather than only
  // holding it.
  EXPECT_TRUE(PumpUntil([&] { return readyReads > 0; }));
  EXPECT_EQ(ReadDevice(device, 4), "OK\r\n");
}

TEST_F(QtSerialDeviceTest, WriteTakesNoMoreThanTheLineHolds) {
  QtSerialDevice device(loop_, pty_.SlavePath());
  const std::vector<std::uint8_t> big(3 * QtSerialDevice::OutputLimit, 'x');
  const std::size_t taken = device.Write(big);
  // Write returns how much of the block it took, which stays within OutputLimit even though three
  // times that was offered.
  EXPECT_LE(taken, QtSerialDevice::OutputLimit);
  EXPECT_LE(device.PendingOutput(), QtSerialDevice::OutputLimit);
}

// A pseudo-terminal's kernel queue is always empty, so the test plays the kernel's part.
TEST_F(QtSerialDeviceTest, PendingOutputCountsWhatTheKernelHoldsAndItsDrainIsReported) {
  std::size_t kernel = 1000;
  // The third argument replaces the query of the kernel's output queue: it gets a descriptor and
  // returns whatever `kernel` holds.
  QtSerialDevice device(loop_, pty_.SlavePath(), [&kernel](int) { return kernel; });
  int written = 0;
  SerialDevice::Events events;
  events.bytesWritten = [&] { ++written; };
  device.SetEvents(events);

  const std::vector<std::uint8_t> block(QtSerialDevice::OutputLimit, 'x');
  // The limit covers the kernel's queue as well: with 1000 bytes held there, a full block is taken
  // only up to OutputLimit - 1000.
  EXPECT_EQ(device.Write(block), QtSerialDevice::OutputLimit - kernel);
  // Once Qt's own buffer has gone to the tty, only the 1000 bytes reported for the kernel remain
  // pending.
  EXPECT_TRUE(PumpUntil([&] { return device.PendingOutput() == kernel; }));

  written = 0;
  kernel = 0;
  // The counter is reset so that earlier events do not count; dropping the kernel's share to 0
  // must by itself produce a bytesWritten event, with no new write.
  EXPECT_TRUE(PumpUntil([&] { return written > 0; }));
  EXPECT_EQ(device.PendingOutput(), 0u);
}

TEST_F(QtSerialDeviceTest, DiscardedOutputNeverReachesTheFarEnd) {
  QtSerialDevice device(loop_, pty_.SlavePath());
  // The far end reads nothing, so Qt's buffer and the tty's fill up.
  const std::vector<std::uint8_t> block(QtSerialDevice::OutputLimit, 'x');
  std::size_t accepted = 0;
  for (int round = 0; round < 20; ++round) {
    accepted += device.Write(block);
    loop_.ProcessMessages(10);
  }
  ASSERT_GT(device.PendingOutput(), 0u);

  device.DiscardOutput();
  EXPECT_EQ(device.PendingOutput(), 0u);
  const std::string command = "ATGM\r";
  device.Write(std::vector<std::uint8_t>(command.begin(), command.end()));
  std::string got;
  EXPECT_TRUE(PumpUntil([&] {
    char buffer[4096];
    const ssize_t n = read(pty_.MasterFd(), buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    return got.ends_with(command);
  }));
  // Only what the far end had taken in already (its line discipline's 4 KiB) comes first.
  EXPECT_LE(got.size(), 4096 + command.size());
  // Fewer bytes arrive than were accepted, so what was discarded never reached the master side.
  EXPECT_LT(got.size(), accepted);
}

TEST_F(QtSerialDeviceTest, HeldInputStaysInTheTtyUntilReleased) {
  QtSerialDevice device(loop_, pty_.SlavePath());
  // While input is held the device reads nothing, so the bytes stay queued on the tty, where
  // FIONREAD counts them.
  device.HoldInput(true);
  const std::string text(100, 'h');
  WriteMaster(text);
  for (int round = 0; round < 5; ++round)
    loop_.ProcessMessages(20);
  int waiting = 0;
  ASSERT_EQ(ioctl(pty_.SlaveFd(), FIONREAD, &waiting), 0);
  EXPECT_GE(waiting, 99);

  device.HoldInput(false);
  EXPECT_EQ(ReadDevice(device, text.size()), text);
}

TEST_F(QtSerialDeviceTest, MissingOrBusyPortFailsToOpen) {
  // A missing path and a second open of a port that is already open both throw.
  EXPECT_THROW(QtSerialDevice(loop_, "/nonexistent/ttyS9"), Exception);
  QtSerialDevice first(loop_, pty_.SlavePath());
  EXPECT_THROW(QtSerialDevice(loop_, pty_.SlavePath()), Exception);
}

TEST_F(QtSerialDeviceTest, ReopensAfterClose) {
  { QtSerialDevice first(loop_, pty_.SlavePath()); }
  QtSerialDevice second(loop_, pty_.SlavePath());
  WriteMaster("x");
  EXPECT_EQ(ReadDevice(second, 1), "x");
}

TEST_F(QtSerialDeviceTest, VanishedDeviceReportsFailureInsteadOfHanging) {
  QtSerialDevice device(loop_, pty_.SlavePath());
  bool failedEvent = false;
  SerialDevice::Events events;
  events.failed = [&] { failedEvent = true; };
  device.SetEvents(events);
  // Closing the pseudo-terminal takes the far end away; the device must raise failed, report
  // Failed(), and from then on take and return 0 bytes.
  pty_.Close();
  EXPECT_TRUE(PumpUntil([&] { return failedEvent; }));
  EXPECT_TRUE(device.Failed());
  const std::vector<std::uint8_t> bytes{'A', 'T', '\r'};
  EXPECT_EQ(device.Write(bytes), 0u);
  std::uint8_t buffer[8];
  EXPECT_EQ(device.Read(buffer), 0u);
}

// The owner closes the port in its handlers (a dead line, an answer that ends a dialogue):
// nothing of the device may be touched afterwards.
TEST_F(QtSerialDeviceTest, OwnerMayDestroyTheDeviceInItsHandlers) {
  // Each case names the event whose handler destroys the device, picked by a pointer to a member
  // of Events, and the action on the line that provokes it.
  const struct {
    const char* name;
    std::function<void()> SerialDevice::Events::*event;
    std::function<void(PseudoTerminal&)> provoke;
  } cases[] = {
      {"data arrived", &SerialDevice::Events::readyRead,
       [](PseudoTerminal& line) { EXPECT_EQ(write(line.MasterFd(), "OK\r\n", 4), 4); }},
      {"device vanished", &SerialDevice::Events::failed,
       [](PseudoTerminal& line) { line.Close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal line;
    auto device = std::make_unique<QtSerialDevice>(loop_, line.SlavePath());
    SerialDevice::Events events;
    // The handler resets the unique_ptr, destroying the device while its own event is being
    // dispatched.
    events.*(c.event) = [&device] { device.reset(); };
    device->SetEvents(events);
    c.provoke(line);
    EXPECT_TRUE(PumpUntil([&] { return device == nullptr; }));
    // Further rounds give any dispatch still pending for the destroyed device a chance to run
    // while the test watches.
    for (int round = 0; round < 5; ++round)
      loop_.ProcessMessages(10);
  }
}

TEST_F(QtSerialDeviceTest, FactoryOpensTheDevicePathOfEachComPort) {
  // Port numbers count from 1 into the list: 1 is a missing path and throws, 2 opens the pty, 4 is
  // an empty path and throws, 5 lies past the end and throws.
  QtSerialPortFactory factory(loop_, {"/nonexistent/a", pty_.SlavePath(), "/nonexistent/c", ""});
  EXPECT_THROW(factory.Open(1), Exception);
  EXPECT_NE(factory.Open(2), nullptr);
  EXPECT_THROW(factory.Open(4), Exception);
  EXPECT_THROW(factory.Open(5), Exception);
}

}  // namespace
}  // namespace platform
