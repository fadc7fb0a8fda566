/*
 * Tests ModemLine's two waits on the virtual clock. WaitForReply reads the port until one of
 * several '^'-separated alternatives appears and returns that alternative's 1-based number, or 0
 * when none appears before its tick timeout. Pause lets time pass while events are still
 * dispatched. A scripted peer plugged into COM1 plays the modem, and the tests check the returned
 * number, the virtual time at which the wait ended and what is still unread in the port.
 */
#include "modem/modem_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com_port.h"
#include "platform/timer.h"
#include "platform/virtual/virtual_event_loop.h"
#include "sim/simulated_ports.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/time_constants.h"

namespace modem_test {
namespace {

using testing_support::ScriptedPeer;

class ModemLineTest : public ::testing::Test {
 protected:
  // Has the peer send the bytes one millisecond after the start.
  void PeerSends(std::string bytes) {
    peer_.At(1'000, [bytes](ScriptedPeer& p) { p.Send(bytes); });
  }
  void Start() {
    com_.Plug(1, peer_);
    port_.SetOpen(true);
  }
  void RunUntilIdle() {
    loop_.RunUntil([] { return false; }, loop_.Now() + 100'000);
  }

  platform::VirtualEventLoop loop_;
  ScriptedPeer peer_;
  sim::SimulatedPorts com_{loop_};
  platform::ComPort port_{loop_, com_};
  modem::ModemLine line_{loop_, port_};
};

struct MatchCase {
  const char* name;
  const char* replyList;
  const char* received;
  std::int32_t expected;
};

class WaitForReplyMatches : public ModemLineTest,
                            public ::testing::WithParamInterface<MatchCase> {};

TEST_P(WaitForReplyMatches, FindsTheAlternativeThatArrived) {
  PeerSends(GetParam().received);
  Start();
  EXPECT_EQ(line_.WaitForReply(GetParam().replyList, 36), GetParam().expected);
}

// Letters are compared without case; when two alternatives complete on the same byte, the one
// written first wins; an empty alternative never matches but still takes its place in the
// numbering. "[OK]" and "{OK}" differ only in the bit that also separates upper-case from
// lower-case letters, so that case shows that only letters are folded.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitForReplyMatches,
    ::testing::Values(MatchCase{"EchoThenLowerCaseAnswer", "OK^Boot>", "AT\r\r\nok\r\n", 1},
                      MatchCase{"SecondAlternative", "OK^Boot>", "\r\nBoot>", 2},
                      MatchCase{"TrailingSeparatorAddsNothing", "OK^Boot>^", "\r\nBoot>", 2},
                      MatchCase{"TieGoesToTheFirstWritten", "XOK^OK", "XOK", 1},
                      MatchCase{"TieGoesToTheFirstWrittenEitherWay", "OK^XOK", "XOK", 1},
                      MatchCase{"RepeatedPrefix", "001", "0001", 1},
                      MatchCase{"RepeatedPrefixAfterALongerRun", "ABABC", "ABABABC", 1},
                      MatchCase{"ModelCodeInOtherCase", "ERROR^xx518200", "\r\nXX518200\r\n", 2},
                      MatchCase{"EmptyAlternativeKeepsItsNumber", "^OK", "OK", 2},
                      MatchCase{"OnlyLettersAreFolded", "[OK]", "{OK}", 0},
                      MatchCase{"NothingFitting", "OK^Boot>", "ERROR", 0}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST_F(ModemLineTest, AnEmptyListYieldsNothingAtOnce) {
  PeerSends("OK");
  Start();
  RunUntilIdle();
  EXPECT_EQ(line_.WaitForReply("", 36), 0);
  EXPECT_EQ(line_.WaitForReply("^", 36), 0);
  // Both calls returned 0 without reading anything: the two bytes of OK are still in the input
  // buffer.
  EXPECT_EQ(port_.InBuffUsed(), 2u);  // nothing was read
}

TEST_F(ModemLineTest, SilenceTimesOutAfterTheTicksRoundedToTheTick) {
  Start();
  // Starting 30 ms into a tick: the wait ends when the tick after start + 36 begins.
  loop_.ProcessMessages(30);
  EXPECT_EQ(line_.WaitForReply("OK", 36), 0);
  // 30 ms plus 36 ticks of 55 ms is 2010 ms, which falls inside the tick from 1980 to 2035 ms, so
  // the wait ends at 2035 ms, which is 37 * 55'000 µs.
  EXPECT_EQ(loop_.Now(), 37 * 55'000);
}

TEST_F(ModemLineTest, TheTimeOutSurvivesAWrapOfTheMillisecondCount) {
  // The clock starts 1 s short of 2^31 ms, so the millisecond count passes 2^31 during the wait of
  // about 2 s; the fixture's loop cannot be used because it starts at 0.
  platform::VirtualEventLoop late((std::int64_t{1} << 31) * 1000 - 1'000'000);
  ScriptedPeer silent;
  sim::SimulatedPorts lateCom{late};
  lateCom.Plug(1, silent);
  platform::ComPort latePort{late, lateCom};
  modem::ModemLine lateLine{late, latePort};
  const std::int64_t start = late.Now();
  EXPECT_EQ(lateLine.WaitForReply("OK", 36), 0);
  EXPECT_GE(late.Now() - start, 36 * 55'000);
  EXPECT_LE(late.Now() - start, 37 * 55'000);
}

TEST_F(ModemLineTest, BytesReceivedBeforeTheWaitTakePartAndThoseAfterTheMatchStay) {
  PeerSends("\r\nOK\r\nBoot>");
  Start();
  RunUntilIdle();
  EXPECT_EQ(line_.WaitForReply("OK", 36), 1);
  // The match ends the reading, so the bytes after OK stay in the port for the next wait.
  EXPECT_EQ(port_.PeekInput(), "\r\nBoot>");
  EXPECT_EQ(line_.WaitForReply("Boot>", 36), 1);
}

TEST_F(ModemLineTest, AnswerArrivingLaterEndsTheWaitWhenItArrives) {
  peer_.At(500'000, [](ScriptedPeer& p) { p.Send("OK"); });
  Start();
  EXPECT_EQ(line_.WaitForReply("OK", 36), 1);
  // The wait ends once both bytes of OK have crossed the line, LineTime(2) after the peer sends
  // them at 500 ms.
  EXPECT_EQ(loop_.Now(), 500'000 + testing_support::LineTime(2));
}

TEST_F(ModemLineTest, DataEventsWaitUntilTheReplyWaitIsOverAndSkipWhatItRead) {
  PeerSends("OK\rrest");
  Start();
  std::string reported;
  port_.OnTriggerAvail = [&](std::size_t) { reported += port_.PeekAvail(); };
  EXPECT_EQ(line_.WaitForReply("OK", 36), 1);
  // No avail event is dispatched while the wait reads; afterwards the event reports only the
  // unread rest.
  EXPECT_EQ(reported, "");
  RunUntilIdle();
  EXPECT_EQ(reported, "\rrest");
}

TEST_F(ModemLineTest, AClosingApplicationEndsTheWait) {
  peer_.At(100'000, [this](ScriptedPeer&) { loop_.Terminate(); });
  Start();
  EXPECT_EQ(line_.WaitForReply("OK", 100), 0);
  // Terminating the loop at 100 ms ends the 100-tick wait with 0, long before its timeout.
  EXPECT_LT(loop_.Now(), 200'000);
}

TEST_F(ModemLineTest, AClosedPortIsOpenedByTheWait) {
  PeerSends("OK");
  com_.Plug(1, peer_);
  // The port was never set open; WaitForReply opens it itself.
  EXPECT_EQ(line_.WaitForReply("OK", 36), 1);
  EXPECT_TRUE(port_.Open());
}

TEST_F(ModemLineTest, PauseLastsAtLeastItsTimeAndDispatchesEventsMeanwhile) {
  platform::Timer repaint(loop_, 100);
  int repaints = 0;
  repaint.OnTimer = [&] { ++repaints; };
  line_.Pause(0);
  EXPECT_EQ(loop_.Now(), 0);
  line_.Pause(300);
  EXPECT_EQ(loop_.Now(), 300'000);
  // Pause(0) returns without advancing the clock; Pause(300) advances it by 300 ms, and the 100 ms
  // timer fires three times in the meantime.
  EXPECT_EQ(repaints, 3);
}

}  // namespace
}  // namespace modem_test
