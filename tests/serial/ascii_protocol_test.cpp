/*
 * Drives AsciiProtocol over a ComPort whose COM1 is a ScriptedPeer on a virtual event loop. It
 * checks that the file reaches the peer unchanged and that each transfer ends with exactly one
 * finish or error event at the expected virtual time. The fixture records the BlockLength read
 * inside each status callback, and the kind and time of each end event. Each test plugs the peer,
 * or leaves it out, and writes the file, which also sets the file mask; only then does it call
 * StartTransmit and run the loop.
 */
#include "platform/ascii_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "platform/com_port.h"
#include "platform/virtual/virtual_event_loop.h"
#include "sim/simulated_ports.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_constants.h"

namespace serial_test {
namespace {

using testing_support::LineTime;
using testing_support::ScriptedPeer;
using testing_support::Tick;

class AsciiProtocolTest : public ::testing::Test {
 protected:
  // The hooks are installed before any transfer can start, so no event escapes the record; their
  // argument is ignored.
  AsciiProtocolTest() {
    protocol_.OnProtocolStatus = [this](std::int32_t) {
      blocks_.push_back(protocol_.BlockLength());
    };
    protocol_.OnProtocolFinish = [this](std::int32_t) { ends_.push_back({"finish", loop_.Now()}); };
    protocol_.OnProtocolError = [this](std::int32_t) { ends_.push_back({"error", loop_.Now()}); };
  }
  // A HEX-like text with every byte value a file may hold, so that nothing is translated.
  std::string WriteFile(std::size_t size) {
    std::string bytes;
    // Because 7 and 256 share no factor, i * 7 % 256 passes through all 256 byte values in every
    // run of 256 bytes, control characters included.
    for (std::size_t i = 0; i < size; ++i)
      bytes.push_back(static_cast<char>(i * 7 % 256));
    // Binary mode keeps the stream from translating line ends, so the file holds exactly these
    // bytes.
    std::ofstream(path_, std::ios::binary) << bytes;
    protocol_.SetFileMask(path_);
    return bytes;
  }
  void RunFor(sim::Micros span) {
    // The predicate never holds, so the loop runs exactly span microseconds of virtual time past
    // Now.
    loop_.RunUntil([] { return false; }, loop_.Now() + span);
  }
  // The 0ull start makes std::accumulate add in unsigned long long instead of in a narrower type.
  std::uint64_t BlockSum() const { return std::accumulate(blocks_.begin(), blocks_.end(), 0ull); }

  struct End {
    std::string kind;
    sim::Micros at;
  };

  testing_support::TempFolder folder_;
  std::string path_ = folder_.Path("image.hex");
  platform::VirtualEventLoop loop_;
  ScriptedPeer peer_;
  sim::SimulatedPorts ports_{loop_};
  platform::ComPort port_{loop_, ports_};
  platform::AsciiProtocol protocol_{loop_, port_};
  std::vector<std::uint16_t> blocks_;
  std::vector<End> ends_;
};

TEST_F(AsciiProtocolTest, SendsTheFileUnchangedAndFinishesWhenTheLastByteHasLeft) {
  ports_.Plug(1, peer_);
  const std::string bytes = WriteFile(40'000);
  protocol_.StartTransmit();
  EXPECT_TRUE(protocol_.InProgress());
  RunFor(10'000'000);
  EXPECT_TRUE(peer_.Received() == bytes) << "the bytes differ";
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].kind, "finish");
  EXPECT_EQ(ends_[0].at, LineTime(40'000));  // the line never idled
  EXPECT_FALSE(protocol_.InProgress());
  // About one status a second, each with the bytes since the last; the last one the rest.
  EXPECT_EQ(blocks_.size(), 4u);
  // 990,000 * 115,200 / 10,000,000 gives 11,404 after integer division, and one byte either way is
  // accepted.
  EXPECT_NEAR(blocks_[0], 990'000LL * 115'200 / 10'000'000, 1);
  EXPECT_EQ(BlockSum(), 40'000u);
}

TEST_F(AsciiProtocolTest, AFileThatCannotBeReadEndsWithAnError) {
  ports_.Plug(1, peer_);
  // A path under a directory that does not exist cannot be opened, so the start must end in an
  // error event.
  protocol_.SetFileMask((std::filesystem::temp_directory_path() / "no-such-dir/x.hex").string());
  protocol_.StartTransmit();
  RunFor(1'000);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].kind, "error");
}

TEST_F(AsciiProtocolTest, APortThatCannotBeOpenedEndsWithAnError) {
  // No peer is plugged, so opening COM1 fails; the failure must come back as an error event, not
  // as an exception out of StartTransmit.
  WriteFile(10);
  protocol_.StartTransmit();
  RunFor(1'000);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].kind, "error");
}

TEST_F(AsciiProtocolTest, AShortCtsStallOnlyDelaysTheTransfer) {
  // CTS is low from 0.2 s to 1.2 s, a one-second stall, so the finish must land within one byte
  // time of the unstalled line time plus one second.
  peer_.At(200'000, [](ScriptedPeer& p) { p.SetClearToSend(false); });
  peer_.At(1'200'000, [](ScriptedPeer& p) { p.SetClearToSend(true); });
  ports_.Plug(1, peer_);
  const std::string bytes = WriteFile(20'000);
  protocol_.StartTransmit();
  RunFor(10'000'000);
  EXPECT_TRUE(peer_.Received() == bytes) << "the bytes differ";
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].kind, "finish");
  EXPECT_GE(ends_[0].at, LineTime(20'000) + 1'000'000 - LineTime(1));
  EXPECT_LE(ends_[0].at, LineTime(20'000) + 1'000'000 + LineTime(1));
  EXPECT_EQ(BlockSum(), 20'000u);
}

TEST_F(AsciiProtocolTest, CtsHeldLowEndsWithAnErrorAfterTheTransmitTimeout) {
  peer_.At(100'000, [](ScriptedPeer& p) { p.SetClearToSend(false); });
  ports_.Plug(1, peer_);
  WriteFile(20'000);
  protocol_.StartTransmit();
  // This window stops one second short of the moment the test expects the timeout, so no end event
  // may have come yet.
  RunFor(100'000 + 1092 * Tick - 1'000'000);
  EXPECT_TRUE(ends_.empty());
  RunFor(2'000'000);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].kind, "error");
  // Statuses count only bytes that really reached the peer, even when the transfer fails.
  EXPECT_EQ(BlockSum(), peer_.Received().size());
  RunFor(100'000'000);
  EXPECT_EQ(ends_.size(), 1u);
}

// After a stall nothing of the file may reach the modem ahead of the next command, not even
// what the line's transmitter still held.
TEST_F(AsciiProtocolTest, AFailedTransferLeavesNothingQueuedAheadOfTheNextCommand) {
  peer_.At(100'000, [](ScriptedPeer& p) { p.SetClearToSend(false); });
  peer_.At(2'500'000, [](ScriptedPeer& p) { p.SetClearToSend(true); });
  ports_.Plug(1, peer_);
  const std::string bytes = WriteFile(20'000);
  // A short timeout brings the error within the first two seconds, while CTS stays low until 2.5
  // s.
  protocol_.SetTransmitTimeout(20);
  protocol_.StartTransmit();
  RunFor(2'000'000);
  ASSERT_EQ(ends_.size(), 1u);
  ASSERT_EQ(ends_[0].kind, "error");
  EXPECT_EQ(port_.OutBuffUsed(), 0u);
  const std::size_t arrived = peer_.Received().size();
  EXPECT_TRUE(peer_.Received() == bytes.substr(0, arrived)) << "the bytes differ";

  port_.PutString("ATGM\r");
  // CTS returns at 2.5 s, inside this second, so the command must follow the file's prefix
  // directly.
  RunFor(1'000'000);
  EXPECT_EQ(peer_.Received().substr(arrived), "ATGM\r");
}

// Times in microseconds: when the peer drops the line, and when StartTransmit is called.
struct Drop {
  const char* name;
  sim::Micros dropAt;
  sim::Micros startAt;
};

class DroppedLine : public AsciiProtocolTest, public ::testing::WithParamInterface<Drop> {};

// A dead line ends the transfer with its error event at once, also when it died before the
// start: a dead port takes every byte and sends none, which must not count as a transfer.
TEST_P(DroppedLine, EndsTheTransferWithAnErrorAtOnce) {
  const Drop& drop = GetParam();
  peer_.At(drop.dropAt, [](ScriptedPeer& p) { p.DropLine(); });
  ports_.Plug(1, peer_);
  WriteFile(20'000);
  // The port is opened before the run, so a drop before the start hits a port that is already
  // open.
  port_.SetOpen(true);
  RunFor(drop.startAt);
  protocol_.StartTransmit();
  RunFor(10'000'000);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].kind, "error");
  // The error comes at the drop when it happens mid-transfer (500,000), or at the start when the
  // line was already dead (300,000).
  EXPECT_EQ(ends_[0].at, std::max(drop.dropAt, drop.startAt));
  EXPECT_EQ(BlockSum(), peer_.Received().size());
}

INSTANTIATE_TEST_SUITE_P(Cases, DroppedLine,
                         ::testing::Values(Drop{"DuringTheTransfer", 500'000, 0},
                                           Drop{"BeforeTheStart", 1'000, 300'000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace serial_test
