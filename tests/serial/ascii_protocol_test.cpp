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
  AsciiProtocolTest() {
    protocol.OnProtocolStatus = [this](std::int32_t) { blocks.push_back(protocol.BlockLength()); };
    protocol.OnProtocolFinish = [this](std::int32_t) { ends.push_back({"finish", loop.Now()}); };
    protocol.OnProtocolError = [this](std::int32_t) { ends.push_back({"error", loop.Now()}); };
  }
  // A HEX-like text with every byte value a file may hold, so that nothing is translated.
  std::string WriteFile(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
      bytes.push_back(static_cast<char>(i * 7 % 256));
    std::ofstream(path, std::ios::binary) << bytes;
    protocol.SetFileMask(path);
    return bytes;
  }
  void RunFor(sim::Micros span) {
    loop.RunUntil([] { return false; }, loop.Now() + span);
  }
  std::uint64_t BlockSum() const { return std::accumulate(blocks.begin(), blocks.end(), 0ull); }

  struct End {
    std::string kind;
    sim::Micros at;
  };

  testing_support::TempFolder folder;
  std::string path = folder.Path("image.hex");
  platform::VirtualEventLoop loop;
  ScriptedPeer peer;
  sim::SimulatedPorts ports{loop};
  platform::ComPort port{loop, ports};
  platform::AsciiProtocol protocol{loop, port};
  std::vector<std::uint16_t> blocks;
  std::vector<End> ends;
};

TEST_F(AsciiProtocolTest, SendsTheFileUnchangedAndFinishesWhenTheLastByteHasLeft) {
  ports.Plug(1, peer);
  const std::string bytes = WriteFile(40'000);
  protocol.StartTransmit();
  EXPECT_TRUE(protocol.InProgress());
  RunFor(10'000'000);
  EXPECT_TRUE(peer.Received() == bytes) << "the bytes differ";
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].kind, "finish");
  EXPECT_EQ(ends[0].at, LineTime(40'000));  // the line never idled
  EXPECT_FALSE(protocol.InProgress());
  // About one status a second, each with the bytes since the last; the last one the rest.
  EXPECT_EQ(blocks.size(), 4u);
  EXPECT_NEAR(blocks[0], 990'000LL * 115'200 / 10'000'000, 1);
  EXPECT_EQ(BlockSum(), 40'000u);
}

TEST_F(AsciiProtocolTest, AFileThatCannotBeReadEndsWithAnError) {
  ports.Plug(1, peer);
  protocol.SetFileMask((std::filesystem::temp_directory_path() / "no-such-dir/x.hex").string());
  protocol.StartTransmit();
  RunFor(1'000);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].kind, "error");
}

TEST_F(AsciiProtocolTest, APortThatCannotBeOpenedEndsWithAnError) {
  WriteFile(10);
  protocol.StartTransmit();
  RunFor(1'000);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].kind, "error");
}

TEST_F(AsciiProtocolTest, AShortCtsStallOnlyDelaysTheTransfer) {
  peer.At(200'000, [](ScriptedPeer& p) { p.SetClearToSend(false); });
  peer.At(1'200'000, [](ScriptedPeer& p) { p.SetClearToSend(true); });
  ports.Plug(1, peer);
  const std::string bytes = WriteFile(20'000);
  protocol.StartTransmit();
  RunFor(10'000'000);
  EXPECT_TRUE(peer.Received() == bytes) << "the bytes differ";
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].kind, "finish");
  EXPECT_GE(ends[0].at, LineTime(20'000) + 1'000'000 - LineTime(1));
  EXPECT_LE(ends[0].at, LineTime(20'000) + 1'000'000 + LineTime(1));
  EXPECT_EQ(BlockSum(), 20'000u);
}

TEST_F(AsciiProtocolTest, CtsHeldLowEndsWithAnErrorAfterTheTransmitTimeout) {
  peer.At(100'000, [](ScriptedPeer& p) { p.SetClearToSend(false); });
  ports.Plug(1, peer);
  WriteFile(20'000);
  protocol.StartTransmit();
  RunFor(100'000 + 1092 * Tick - 1'000'000);
  EXPECT_TRUE(ends.empty());
  RunFor(2'000'000);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].kind, "error");
  EXPECT_EQ(BlockSum(), peer.Received().size());
  RunFor(100'000'000);
  EXPECT_EQ(ends.size(), 1u);
}

// After a stall nothing of the file may reach the modem ahead of the next command, not even
// what the line's transmitter still held.
TEST_F(AsciiProtocolTest, AFailedTransferLeavesNothingQueuedAheadOfTheNextCommand) {
  peer.At(100'000, [](ScriptedPeer& p) { p.SetClearToSend(false); });
  peer.At(2'500'000, [](ScriptedPeer& p) { p.SetClearToSend(true); });
  ports.Plug(1, peer);
  const std::string bytes = WriteFile(20'000);
  protocol.SetTransmitTimeout(20);
  protocol.StartTransmit();
  RunFor(2'000'000);
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(ends[0].kind, "error");
  EXPECT_EQ(port.OutBuffUsed(), 0u);
  const std::size_t arrived = peer.Received().size();
  EXPECT_TRUE(peer.Received() == bytes.substr(0, arrived)) << "the bytes differ";

  port.PutString("ATGM\r");
  RunFor(1'000'000);
  EXPECT_EQ(peer.Received().substr(arrived), "ATGM\r");
}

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
  peer.At(drop.dropAt, [](ScriptedPeer& p) { p.DropLine(); });
  ports.Plug(1, peer);
  WriteFile(20'000);
  port.SetOpen(true);
  RunFor(drop.startAt);
  protocol.StartTransmit();
  RunFor(10'000'000);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].kind, "error");
  EXPECT_EQ(ends[0].at, std::max(drop.dropAt, drop.startAt));
  EXPECT_EQ(BlockSum(), peer.Received().size());
}

INSTANTIATE_TEST_SUITE_P(Cases, DroppedLine,
                         ::testing::Values(Drop{"DuringTheTransfer", 500'000, 0},
                                           Drop{"BeforeTheStart", 1'000, 300'000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace serial_test
