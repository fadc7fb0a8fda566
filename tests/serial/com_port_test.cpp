/*
 * Exercises ComPort against SimulatedPorts on a virtual event loop. It covers opening and
 * exclusive use of a line, the timing and order of bytes, and the input and output buffers with
 * their flow control. It also covers the avail and data trigger events and what a dropped line
 * leaves behind. Peers are ScriptedPeers plugged into port numbers, and a port number with nothing
 * plugged cannot be opened. Failures surface as platform::Exception. ReadAll drains the input
 * through CharReady and GetChar, and RunFor advances virtual time by a fixed span.
 */
#include "platform/com_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/virtual/virtual_event_loop.h"
#include "sim/simulated_ports.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/time_constants.h"

namespace serial_test {
namespace {

using platform::ComPort;
using testing_support::LineTime;
using testing_support::ScriptedPeer;

class ComPortTest : public ::testing::Test {
 protected:
  std::string ReadAll() {
    std::string bytes;
    while (port_.CharReady())
      bytes.push_back(static_cast<char>(port_.GetChar()));
    return bytes;
  }
  void RunFor(sim::Micros span) {
    const sim::Micros until = loop_.Now() + span;
    loop_.RunUntil([] { return false; }, until);
  }

  platform::VirtualEventLoop loop_;
  ScriptedPeer peer_;
  ScriptedPeer second_;
  sim::SimulatedPorts ports_{loop_};
  ComPort port_{loop_, ports_};
};

TEST_F(ComPortTest, OpeningAnAbsentPortFailsAndLeavesItClosed) {
  port_.SetComNumber(3);
  // COM3 has no peer, so the open throws and the port stays closed.
  EXPECT_THROW(port_.SetOpen(true), platform::Exception);
  EXPECT_FALSE(port_.Open());
  EXPECT_THROW(port_.PutString("AT\r"), platform::Exception);  // AutoOpen tries, and fails
}

TEST_F(ComPortTest, ABusyPortCannotBeOpenedTwice) {
  ports_.Plug(1, peer_);
  ComPort other(loop_, ports_);
  port_.SetOpen(true);
  // Only one ComPort may hold a line; closing the first frees it for the second.
  EXPECT_THROW(other.SetOpen(true), platform::Exception);
  port_.SetOpen(false);
  EXPECT_NO_THROW(other.SetOpen(true));
}

TEST_F(ComPortTest, BytesCrossTheLineInOrderAtTenBitsAByte) {
  // The peer answers only once the CR arrives, so the reply follows the whole command.
  peer_.onReceive = [](ScriptedPeer& p, std::uint8_t byte) {
    if (byte == '\r') p.Send("\r\nOK\r\n");
  };
  ports_.Plug(1, peer_);
  port_.PutString("AT\r");  // opens the closed port
  EXPECT_TRUE(port_.Open());
  RunFor(10'000);
  EXPECT_EQ(peer_.Received(), "AT\r");
  // At ten bits a byte, each byte takes about 87 µs on the line, so the three bytes end at 87, 174
  // and 261 µs.
  EXPECT_EQ(peer_.ReceiveTimes(), (std::vector<sim::Micros>{87, 174, 261}));
  EXPECT_EQ(ReadAll(), "\r\nOK\r\n");
  EXPECT_EQ(port_.OutBuffUsed(), 0u);
}

TEST_F(ComPortTest, SettingWhatItAlreadyHasLeavesAnOpenPortUntouched) {
  peer_.At(0, [](ScriptedPeer& p) { p.Send("OK"); });
  ports_.Plug(1, peer_);
  port_.SetOpen(true);
  RunFor(1'000);
  // Neither call changes anything, so the port is not reopened and the OK it already received
  // stays buffered.
  port_.SetComNumber(1);
  port_.SetOpen(true);
  EXPECT_EQ(ReadAll(), "OK");
}

TEST_F(ComPortTest, ChangingThePortOfAnOpenPortReopensItThere) {
  second_.At(0, [](ScriptedPeer& p) { p.Send("two"); });
  peer_.At(0, [](ScriptedPeer& p) { p.Send("one"); });
  ports_.Plug(1, peer_);
  ports_.Plug(2, second_);
  port_.SetOpen(true);
  RunFor(1'000);
  port_.SetComNumber(2);
  EXPECT_TRUE(port_.Open());
  EXPECT_EQ(port_.InBuffUsed(), 0u);  // what COM1 sent went with it
  port_.PutString("x");
  RunFor(1'000);
  EXPECT_EQ(second_.Received(), "x");
  EXPECT_EQ(peer_.Received(), "");
}

TEST_F(ComPortTest, ChangingThePortOfAClosedPortOnlyRecordsIt) {
  port_.SetComNumber(4);
  EXPECT_FALSE(port_.Open());
  EXPECT_EQ(port_.ComNumber(), 4);
}

TEST_F(ComPortTest, AFullInputBufferHoldsThePeerUntilItDrainsAndLosesNothing) {
  std::string sent;
  for (int i = 0; i < 10'000; ++i)
    sent.push_back(static_cast<char>('a' + i % 26));
  peer_.At(0, [&](ScriptedPeer& p) { p.Send(sent); });
  ports_.Plug(1, peer_);
  port_.SetOpen(true);
  // 10,000 bytes exceed the input buffer, so after the full line time plus 100 ms the buffer sits
  // at BufferFull with the peer held off.
  RunFor(LineTime(10'000) + 100'000);
  EXPECT_EQ(port_.InBuffUsed(), ComPort::BufferFull);

  std::string got;
  // Reading down to one above BufferResume must not release the peer; the single read that reaches
  // BufferResume does.
  while (port_.InBuffUsed() > ComPort::BufferResume + 1)
    got.push_back(port_.GetChar());
  RunFor(LineTime(100));
  EXPECT_EQ(port_.InBuffUsed(), ComPort::BufferResume + 1);  // still held
  got.push_back(port_.GetChar());                            // down to the mark: released
  RunFor(LineTime(10'000));
  got += ReadAll();
  EXPECT_EQ(got, sent);
}

TEST_F(ComPortTest, LowCtsHoldsTheOutputAndItGoesOnWhenCtsComesBack) {
  // CTS starts low, so the five queued bytes wait; it rises at 50,000 µs and the first byte lands
  // one byte time later, at 50,087.
  peer_.SetClearToSend(false);
  peer_.At(50'000, [](ScriptedPeer& p) { p.SetClearToSend(true); });
  ports_.Plug(1, peer_);
  port_.PutString("ATI3\r");
  RunFor(40'000);
  EXPECT_EQ(peer_.Received(), "");
  EXPECT_EQ(port_.OutBuffUsed(), 5u);
  RunFor(20'000);
  EXPECT_EQ(peer_.Received(), "ATI3\r");
  EXPECT_EQ(peer_.ReceiveTimes().front(), 50'000 + 87);
}

TEST_F(ComPortTest, OutputThatDoesNotFitIsRefusedWhole) {
  peer_.SetClearToSend(false);
  ports_.Plug(1, peer_);
  // With CTS low nothing drains, which leaves exactly one byte free.
  port_.PutString(std::string(ComPort::OutSize - 1, 'x'));
  EXPECT_EQ(port_.OutBuffFree(), 1u);
  // Two bytes do not fit into one free byte, so the whole string is refused and none of it is
  // queued; the single a then fills the buffer.
  EXPECT_THROW(port_.PutString("ab"), platform::Exception);
  EXPECT_NO_THROW(port_.PutString("a"));
  EXPECT_EQ(port_.OutBuffUsed(), ComPort::OutSize);
}

TEST_F(ComPortTest, TakingFromAnEmptyBufferFails) {
  ports_.Plug(1, peer_);
  EXPECT_THROW(port_.GetChar(), platform::Exception);
}

// Records the data events in the order they come.
struct EventRecorder {
  // PeekAvail is read inside the callback, so each entry shows what was available at that event.
  explicit EventRecorder(ComPort& port) {
    port.OnTriggerAvail = [this, &port](std::size_t count) {
      events.push_back("avail " + std::to_string(count) + " " + port.PeekAvail());
    };
    port.OnTriggerData = [this](std::uint16_t handle) {
      events.push_back("data " + std::to_string(handle));
    };
  }
  std::vector<std::string> events;
};

TEST_F(ComPortTest, TriggerEventsComeThroughTheLoopCutAtEachTrigger) {
  peer_.At(0, [](ScriptedPeer& p) { p.Send("ab\rcd\ref"); });
  ports_.Plug(1, peer_);
  EventRecorder recorder(port_);
  port_.SetOpen(true);
  // Each byte brings its own avail event, and the data event for the CR trigger comes right after
  // the avail event for that CR.
  const std::uint16_t handle = port_.AddDataTrigger("\r", false);
  RunFor(LineTime(8));
  const std::string h = std::to_string(handle);
  EXPECT_EQ(
      recorder.events,
      (std::vector<std::string>{"avail 1 a", "avail 1 b", "avail 1 \r", "data " + h, "avail 1 c",
                                "avail 1 d", "avail 1 \r", "data " + h, "avail 1 e", "avail 1 f"}));
  EXPECT_EQ(port_.PeekInput(), "ab\rcd\ref");  // reporting took nothing out
}

TEST_F(ComPortTest, HeldEventsReportOnlyWhatIsLeftOnceReleased) {
  peer_.At(0, [](ScriptedPeer& p) { p.Send("OK\rmore\r"); });
  ports_.Plug(1, peer_);
  EventRecorder recorder(port_);
  port_.SetOpen(true);
  const std::uint16_t handle = port_.AddDataTrigger("\r", false);
  // While held, no events come; on release only what is still buffered is reported: five bytes in
  // one event, and one data event for the CR left in more\r.
  port_.HoldEvents(true);
  RunFor(LineTime(8));
  EXPECT_TRUE(recorder.events.empty());
  for (int i = 0; i < 3; ++i)
    port_.GetChar();  // a reply wait took "OK\r"
  port_.HoldEvents(false);
  loop_.ProcessMessages(0);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"avail 5 more\r", "data " + std::to_string(handle)}));
}

TEST_F(ComPortTest, TriggerHandlesAreDistinctAndARemovedTriggerIsSilent) {
  peer_.At(0, [](ScriptedPeer& p) { p.Send("x\r"); });
  ports_.Plug(1, peer_);
  EventRecorder recorder(port_);
  const std::uint16_t first = port_.AddDataTrigger("\r", false);
  // The trigger added with true fires on the lowercase x; handles are nonzero and distinct.
  const std::uint16_t second = port_.AddDataTrigger("X", true);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, first);
  // The trigger is removed before the port opens, so the CR yields only its avail event.
  port_.RemoveTrigger(first);
  port_.SetOpen(true);
  RunFor(LineTime(2));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                 "avail 1 x", "data " + std::to_string(second), "avail 1 \r"}));
  // A 22-character trigger is refused.
  EXPECT_THROW(port_.AddDataTrigger(std::string(22, 'x'), false), platform::Exception);
}

TEST_F(ComPortTest, ADroppedLineLeavesThePortOpenButDeadUntilItIsClosed) {
  peer_.At(1'000, [](ScriptedPeer& p) { p.DropLine(); });
  ports_.Plug(1, peer_);
  int errors = 0;
  port_.OnPortError = [&] { ++errors; };
  port_.SetOpen(true);
  RunFor(2'000);
  EXPECT_EQ(errors, 1);

  // Like a handle to an unplugged adapter: still open, sends vanish, nothing arrives, and no
  // wait can fail on a reopen that would find no device.
  EXPECT_TRUE(port_.Open());
  EXPECT_NO_THROW(port_.PutString("ATGM\r"));
  RunFor(10'000);
  EXPECT_EQ(peer_.Received(), "");
  EXPECT_FALSE(port_.CharReady());

  // Closing clears the dead state, so the line can be opened again.
  port_.SetOpen(false);
  EXPECT_NO_THROW(port_.SetOpen(true));  // the line can be taken up again
}

}  // namespace
}  // namespace serial_test
