/*
 * Tests ProbePort, which checks one COM port for a modem of the configured product and fills that
 * port's row text, its flags, its checkbox and the modem count. The parameterized cases cover a
 * missing port, a silent device, command-mode modems of the right product and of another product,
 * and modems waiting in boot code with good, corrupt or missing main code. Scripted boot code then
 * follows the exact commands the probe sends, and the last tests cover probing several ports and
 * the time a silent port costs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/simulated_modem.h"
#include "tests/modem/dialogue_fixture.h"
#include "tests/support/scripted_peer.h"

namespace modem_test {
namespace {

using Lines = std::vector<std::string>;

// The expected values of the three per-port flag arrays after a probe; modemFound also gives the
// expected modem count.
struct Flags {
  int devicePresent;
  int modemFound;
  int codeDamaged;
};

struct ProbeCase {
  const char* name;
  std::optional<sim::ModemOptions> modem;  // none: the port does not exist
  Lines log;
  std::string row;
  Flags flags;
};

// Builds options from the defaults, changed by a lambda without captures, so that a case can set a
// few fields in one expression.
sim::ModemOptions Options(void (*change)(sim::ModemOptions&)) {
  sim::ModemOptions options;
  change(options);
  return options;
}

class ProbePortOutcomes : public DialogueTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbePortOutcomes, FillRowFlagsAndLogAndCloseThePort) {
  const ProbeCase& c = GetParam();
  // A case without options adds no modem, so port 2 does not exist at all.
  if (c.modem) com_.AddModem(2, *c.modem);
  dialogue_.ProbePort(2);

  EXPECT_EQ(Log(), c.log);
  EXPECT_EQ(edits_[1].Text(), c.row);
  EXPECT_EQ(ports_.DevicePresent[2], c.flags.devicePresent);
  EXPECT_EQ(ports_.ModemFound[2], c.flags.modemFound);
  EXPECT_EQ(ports_.CodeDamaged[2], c.flags.codeDamaged);
  // Only one port is probed in each case, so the modem count equals that port's found flag, and
  // the port's box is ticked exactly when a modem was found.
  EXPECT_EQ(state_.ModemCount, c.flags.modemFound);
  EXPECT_EQ(boxes_[1].Checked(), c.flags.modemFound == 1);
  EXPECT_FALSE(port_.Open());
}

const std::string Found = "Tessary 336 modem found.";
const std::string NotA = "Modem is not a Tessary 336.";
const std::string NoModem = "No modem found.";
const std::string InFlashMode = "Modem is in flash mode... resetting COM2.";

// In boot code, good main code logs only the reset line, while corrupt or missing code adds its
// own line and sets the damaged flag; the product is still found in all three cases.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProbePortOutcomes,
    ::testing::Values(
        ProbeCase{"PortMissing", std::nullopt, {}, NoModem, {0, 0, 0}},
        ProbeCase{"NoDevice",
                  Options([](sim::ModemOptions& o) { o.silent = true; }),
                  {"No device present on COM2."},
                  NoModem,
                  {0, 0, 0}},
        ProbeCase{"CommandModeProduct",
                  sim::ModemOptions{},
                  {"Device present on COM2."},
                  Found,
                  {1, 1, 0}},
        ProbeCase{"LowerCaseWithoutEcho",
                  Options([](sim::ModemOptions& o) {
                    o.lowerCaseReplies = true;
                    o.echo = false;
                  }),
                  {"Device present on COM2."},
                  Found,
                  {1, 1, 0}},
        ProbeCase{"AnotherProduct",
                  Options([](sim::ModemOptions& o) { o.productName = "Corvane 56K"; }),
                  {"Device present on COM2."},
                  NotA,
                  {0, 0, 0}},
        ProbeCase{"BootCodeWithGoodCode",
                  Options([](sim::ModemOptions& o) { o.waitsInBootCode = true; }),
                  {InFlashMode},
                  Found,
                  {1, 1, 0}},
        ProbeCase{"BootCodeWithCorruptCode",
                  Options([](sim::ModemOptions& o) { o.code = sim::CodeState::Corrupt; }),
                  {InFlashMode, "Modem code is corrupt on COM"},
                  Found,
                  {1, 1, 1}},
        ProbeCase{"BootCodeWithMissingCode",
                  Options([](sim::ModemOptions& o) { o.code = sim::CodeState::Missing; }),
                  {InFlashMode, "Modem code is missing on COM"},
                  Found,
                  {1, 1, 1}}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

// A boot code that answers the presence probe and then only what the test scripts.
class ScriptedBootCode : public DialogueTest {
 protected:
  void Answer(std::string toGm) {
    // Collects bytes up to each carriage return and answers only two whole lines: AT gets the boot
    // prompt and ATGM gets the scripted text, while any other line, such as ATI3, gets nothing.
    // The mutable lambda keeps its partial line between calls.
    peer_.onReceive = [toGm, line = std::string()](testing_support::ScriptedPeer& p,
                                                   std::uint8_t byte) mutable {
      if (byte != '\r') {
        line.push_back(static_cast<char>(byte));
        return;
      }
      if (line == "AT") p.Send("\r\nBoot>");
      if (line == "ATGM") p.Send(toGm);
      line.clear();
    };
    com_.Plug(2, peer_);
    dialogue_.ProbePort(2);
  }
  testing_support::ScriptedPeer peer_;
};

TEST_F(ScriptedBootCode, DamagedCodeThatDoesNotSayWhoItIsIsNotOffered) {
  Answer("\r\nCorrupt\r\n");
  EXPECT_EQ(Log(), (Lines{InFlashMode, "Modem code is corrupt on COM"}));
  EXPECT_EQ(edits_[1].Text(), NotA);
  EXPECT_EQ(ports_.DevicePresent[2], 0);
  EXPECT_EQ(ports_.ModemFound[2], 0);
  EXPECT_EQ(ports_.CodeDamaged[2], 1);
  // Corrupt code is flagged as damaged, but ATI3 goes unanswered, so the product is not confirmed
  // and the port is marked neither present nor found.
  EXPECT_EQ(peer_.Received(), "AT\rATGM\rATI3\r");
}

TEST_F(ScriptedBootCode, SilenceAfterAtgmLeavesTheRowEmptyAndAsksNothingMore) {
  Answer("");
  EXPECT_EQ(Log(), (Lines{InFlashMode}));
  EXPECT_EQ(edits_[1].Text(), "");
  EXPECT_EQ(ports_.DevicePresent[2], 0);
  // With no answer to ATGM the probe stops there: the row stays empty and ATI3 is never sent.
  EXPECT_EQ(peer_.Received(), "AT\rATGM\r");
}

TEST_F(DialogueTest, TwoModemsFoundLeaveTheLaterBoxTickedAndCountTwo) {
  com_.AddModem(2);
  com_.AddModem(4);
  // The window's click handlers keep one box ticked.
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i].OnClick = [this, i] {
      if (!boxes_[i].Checked()) return;
      for (std::size_t j = 0; j < boxes_.size(); ++j) {
        if (j != i) boxes_[j].SetChecked(false);
      }
    };
  }
  // Each found port's box is ticked in turn, and the click handlers untick every other box, so
  // only port 4's box remains ticked.
  for (std::uint8_t n = 1; n <= 4; ++n)
    dialogue_.ProbePort(n);
  // ModemCount accumulates across the probes of ports 2 and 4.
  EXPECT_EQ(state_.ModemCount, 2);
  EXPECT_EQ(edits_[1].Text(), Found);
  EXPECT_EQ(edits_[3].Text(), Found);
  EXPECT_FALSE(boxes_[1].Checked());
  EXPECT_TRUE(boxes_[3].Checked());
  EXPECT_EQ(Log(), (Lines{"Device present on COM2.", "Device present on COM4."}));
}

TEST_F(DialogueTest, ASilentPortTakesTheWholePresenceTimeOut) {
  com_.AddModem(1, Options([](sim::ModemOptions& o) { o.silent = true; }));
  dialogue_.ProbePort(1);
  // 300 ms before opening, 36 ticks of waiting (rounded up to the tick), 100 ms after.
  EXPECT_GE(loop_.Now(), 300'000 + 36 * Tick + 100'000);
  EXPECT_LE(loop_.Now(), 300'000 + 37 * Tick + 100'000);
}

}  // namespace
}  // namespace modem_test
