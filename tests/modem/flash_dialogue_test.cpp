/*
 * Tests the flashing part of the modem dialogue against a simulated modem on the selected port:
 * entering flash mode and programming mode, sending an Intel hex image through the protocol,
 * waiting for the programming verdict, starting the modem code and rewriting NVRAM templates. The
 * transfer tests make their calls in the window's order: EnterFlashMode, EnterProgramming,
 * StartHexTransfer with its finish or error event, then AwaitProgrammingVerdict. Each test checks
 * the memo lines, whether the port is left open, the verdict in the program state and what the
 * simulated modem received.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/simulated_modem.h"
#include "tests/modem/dialogue_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_folder.h"

namespace modem_test {
namespace {

using Lines = std::vector<std::string>;
using testing_support::IntelHexImage;

class FlashDialogue : public DialogueTest {
 protected:
  // Attaches the modem to whatever port is selected at the time of the call, so a test that
  // changes selectedPort_ must do so before calling this.
  sim::SimulatedModem& Modem(sim::ModemOptions options = {}) {
    return com_.AddModem(selectedPort_, std::move(options));
  }

  // Flash mode and programming mode, as steps 25 and 55 ask for them.
  void IntoProgramming() {
    ASSERT_TRUE(dialogue_.EnterFlashMode());
    ASSERT_TRUE(dialogue_.EnterProgramming());
    // Clears the memo so that the transfer tests compare only the lines logged from the transfer
    // on.
    memo_.Clear();
  }

  // The transfer and its end event, handled as the window does: the verdict step follows.
  std::string Transfer(const std::string& hex) {
    // Writes the image into the temporary folder and records its name and byte size in the pass
    // files that the dialogue receives through its context.
    std::ofstream(hexPath_, std::ios::binary) << hex;
    pass_.HexFileName = hexPath_.string();
    pass_.HexFileSize = static_cast<std::int32_t>(hex.size());
    std::string outcome;
    // The handlers only record which end event arrived; the returned string is that outcome.
    protocol_.OnProtocolFinish = [&](std::int32_t) { outcome = "finish"; };
    protocol_.OnProtocolError = [&](std::int32_t) { outcome = "error"; };
    dialogue_.StartHexTransfer();
    // Runs until either event sets the outcome or 600 s of virtual time pass; an empty result
    // means neither event came.
    loop_.RunUntil([&] { return !outcome.empty(); }, loop_.Now() + 600'000'000);
    RunFor(200'000);  // the step timer's interval before the verdict step
    return outcome;
  }

  testing_support::TempFolder folder_;
  std::filesystem::path hexPath_ = folder_.Path("image.hex");
};

TEST_F(FlashDialogue, FlashModeSwitchesTheModemIntoItsBootCode) {
  sim::SimulatedModem& modem = Modem();
  EXPECT_TRUE(dialogue_.EnterFlashMode());
  EXPECT_EQ(Log(), (Lines{"Entering FLASH mode on COM1."}));
  EXPECT_TRUE(port_.Open());
  EXPECT_EQ(modem.CurrentMode(), sim::SimulatedModem::Mode::Boot);
  // The modem's command list holds the boot command and then one empty line.
  EXPECT_EQ(modem.Commands(), (Lines{"ATGBOOT5", ""}));
}

TEST_F(FlashDialogue, DamagedCodeIsInFlashModeWithoutAWord) {
  selectedPort_ = 2;
  sim::SimulatedModem& modem = Modem({.code = sim::CodeState::Missing});
  // With the port marked as holding damaged code, flash mode is entered without any command, as
  // the empty command list shows.
  ports_.CodeDamaged[2] = 1;
  EXPECT_TRUE(dialogue_.EnterFlashMode());
  EXPECT_EQ(Log(), (Lines{"Entering FLASH mode on COM2."}));
  EXPECT_TRUE(modem.Commands().empty());
  EXPECT_TRUE(port_.Open());
}

struct RefusalCase {
  const char* name;
  sim::ModemOptions modem;
};

// Runs once for a modem that refuses flash capability with an error and once for a modem that
// stays silent; both must log the same refusal and close the port.
class FlashModeRefused : public FlashDialogue, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FlashModeRefused, LogsNoFlashCapabilityAndClosesThePort) {
  Modem(GetParam().modem);
  EXPECT_FALSE(dialogue_.EnterFlashMode());
  EXPECT_EQ(Log(), (Lines{"Modem does not support FLASH capability."}));
  EXPECT_FALSE(port_.Open());
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashModeRefused,
                         ::testing::Values(RefusalCase{"Error", {.flashCapable = false}},
                                           RefusalCase{"Silence", {.silent = true}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FlashDialogue, FlashModeOnAPortThatCannotBeOpened) {
  // No modem is attached, so the selected port cannot be opened.
  EXPECT_FALSE(dialogue_.EnterFlashMode());
  EXPECT_EQ(Log(), (Lines{"Could not open COM port -- aborting."}));
}

TEST_F(FlashDialogue, ProgrammingModeAccepted) {
  Modem();
  ASSERT_TRUE(dialogue_.EnterFlashMode());
  EXPECT_TRUE(dialogue_.EnterProgramming());
  EXPECT_EQ(Log().back(), "Programming FLASHROM on COM1.");
  EXPECT_TRUE(port_.Open());
}

TEST_F(FlashDialogue, ProgrammingModeRefused) {
  Modem({.programming = sim::ProgrammingAnswer::Refuse});
  ASSERT_TRUE(dialogue_.EnterFlashMode());
  EXPECT_FALSE(dialogue_.EnterProgramming());
  EXPECT_EQ(Log().back(), "Modem does not support FLASH capability.");
  EXPECT_FALSE(port_.Open());
}

TEST_F(FlashDialogue, SilentBootCodeEmptiesTheRowOfTheSelectedPort) {
  selectedPort_ = 3;
  Modem({.programming = sim::ProgrammingAnswer::Silent});
  ASSERT_TRUE(dialogue_.EnterFlashMode());
  EXPECT_FALSE(dialogue_.EnterProgramming());
  EXPECT_EQ(Log().back(), "Modem not responding -- aborting.");
  // Port 3's row is edits_[2], because the context maps port n to edits_[n - 1].
  EXPECT_EQ(edits_[2].Text(), "No modem found.");
  EXPECT_FALSE(port_.Open());
}

TEST_F(FlashDialogue, AGoodPassDeliversTheExactFileAndStartsTheNewCode) {
  const sim::SimulatedModem& modem = Modem();
  IntoProgramming();
  const std::string hex = IntelHexImage(200);
  EXPECT_EQ(Transfer(hex), "finish");
  // The gauge's maximum is the byte size of the hex file, so progress is counted over the file's
  // characters.
  EXPECT_EQ(gauge_.MaxValue(), static_cast<std::int64_t>(hex.size()));
  EXPECT_TRUE(dialogue_.AwaitProgrammingVerdict(5000));
  EXPECT_EQ(Log(), (Lines{"Checking modem integrity...",
                          "Modem responded correctly -- starting modem code."}));
  EXPECT_EQ(state_.ModemCodeVerdict, 1);
  ASSERT_EQ(modem.Images().size(), 1u);
  EXPECT_TRUE(modem.Images()[0].hexBytes == hex);
  EXPECT_EQ(modem.Images()[0].badRecords, 0u);
  // After a good verdict the modem has left its boot code and runs in command mode.
  EXPECT_EQ(modem.CurrentMode(), sim::SimulatedModem::Mode::Command);
}

TEST_F(FlashDialogue, ADamagedRecordLeavesNoVerdictAndTheCodeCorrupt) {
  Modem();
  IntoProgramming();
  std::string hex = IntelHexImage(20);
  // find locates the first record with 16 data bytes at or after offset 100; offset 9 skips the
  // colon, the two count digits, the four address digits and the two type digits, so it lands on
  // the first data digit.
  hex[hex.find(":10", 100) + 9] ^= 1;  // one data digit of a record in the middle
  EXPECT_EQ(Transfer(hex), "finish");
  EXPECT_FALSE(dialogue_.AwaitProgrammingVerdict(1000));
  EXPECT_EQ(Log(), (Lines{"Checking modem integrity...", "Modem code is corrupt."}));
  // The verdict field is 1 here as after a good pass, and 0 in the tests where no answer came, so
  // it does not tell good code from corrupt code.
  EXPECT_EQ(state_.ModemCodeVerdict, 1);
}

TEST_F(FlashDialogue, NoVerdictInTimeIsTakenForSuccess) {
  Modem({.verdictTimeout = true});
  IntoProgramming();
  EXPECT_EQ(Transfer(IntelHexImage(20)), "finish");
  // A verdict that never arrives counts as success: the wait returns true and logs the success
  // line.
  EXPECT_TRUE(dialogue_.AwaitProgrammingVerdict(1000));
  EXPECT_EQ(Log(), (Lines{"Checking modem integrity...",
                          "Modem responded correctly -- starting modem code."}));
}

TEST_F(FlashDialogue, ACtsStallEndsInAProtocolErrorAndTheBootCodeReportsTheTimeOut) {
  Modem({.holdCtsAfterHexBytes = 3000});
  IntoProgramming();
  const std::int64_t start = loop_.Now();
  EXPECT_EQ(Transfer(IntelHexImage(500)), "error");
  // The stall lasts at least 1092 ticks of virtual time before the protocol reports the error.
  EXPECT_GE(loop_.Now() - start, 1092 * Tick);
  EXPECT_FALSE(dialogue_.AwaitProgrammingVerdict(5000));
  // ATGM cannot get past the held CTS either.
  EXPECT_EQ(Log(), (Lines{"Flash programming was not successful.", "Modem is not responding..."}));
  EXPECT_EQ(state_.ModemCodeVerdict, 0);
}

TEST_F(FlashDialogue, ALineDroppedMidTransferFailsAtOnceAndTheDialogueRunsOutOnTheDeadLine) {
  const sim::SimulatedModem& modem = Modem({.dropLineAfterHexBytes = 3000});
  IntoProgramming();
  const std::int64_t start = loop_.Now();
  EXPECT_EQ(Transfer(IntelHexImage(500)), "error");
  // A dropped line fails within 2 s of virtual time, without waiting out a stall, and the modem
  // keeps exactly the first 3000 hex bytes it received.
  EXPECT_LT(loop_.Now() - start, 2'000'000);
  EXPECT_FALSE(dialogue_.AwaitProgrammingVerdict(5000));
  EXPECT_EQ(Log(), (Lines{"Checking modem integrity...", "Modem is not responding..."}));
  EXPECT_EQ(state_.ModemCodeVerdict, 0);
  EXPECT_EQ(modem.Images()[0].hexBytes.size(), 3000u);
}

TEST_F(FlashDialogue, DebugEchoCopiesTheModemsLinesWithoutTakingTheVerdictAway) {
  debugMode_ = true;
  Modem({.holdCtsAfterHexBytes = 3000});
  // The window's echo handlers.
  port_.OnTriggerAvail = [&](std::size_t) { state_.DebugEcho += port_.PeekAvail(); };
  port_.OnTriggerData = [&](std::uint16_t handle) {
    // Only the trigger whose handle the dialogue stored in EchoTriggerHandle flushes the buffer,
    // and a buffer of four characters or fewer is discarded rather than logged.
    if (handle != state_.EchoTriggerHandle) return;
    if (state_.DebugEcho.size() > 4) log_.Add(state_.DebugEcho);
    state_.DebugEcho.clear();
  };
  IntoProgramming();
  EXPECT_EQ(Transfer(IntelHexImage(500)), "error");
  // A nonzero handle shows that the dialogue registered its echo trigger during the debug pass.
  EXPECT_NE(state_.EchoTriggerHandle, 0u);
  dialogue_.AwaitProgrammingVerdict(5000);
  // The echo logged the boot code's line, and the verdict wait still read it.
  EXPECT_THAT(Log(), ::testing::Contains(::testing::HasSubstr("No RX data timeout")));
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Lines(Log().end() - 2, Log().end()),
            (Lines{"Flash programming was not successful.", "Modem is not responding..."}));
}

TEST_F(FlashDialogue, AModemInCommandModeAnswersAtgmWithOk) {
  Modem();
  // A modem in command mode answers ATGM with OK, so StartModemCode returns false, logs command
  // mode and leaves the verdict at 0.
  EXPECT_FALSE(dialogue_.StartModemCode());
  EXPECT_EQ(Log(), (Lines{"Modem is in command mode..."}));
  EXPECT_EQ(state_.ModemCodeVerdict, 0);
}

TEST_F(FlashDialogue, NvramTemplatesAreRewrittenOnTheOpenPort) {
  const sim::SimulatedModem& modem = Modem();
  // The port is marked open by hand, so the rewrite uses it as it is and logs nothing.
  port_.SetOpen(true);
  dialogue_.RewriteNvramTemplates();
  EXPECT_EQ(modem.NvramRewrites(), 1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(FlashDialogue, NvramRewriteOnAPortThatCannotBeOpened) {
  // No modem is attached, so opening the port fails and the rewrite is abandoned with the abort
  // line.
  dialogue_.RewriteNvramTemplates();
  EXPECT_EQ(Log(), (Lines{"Could not open COM port -- aborting."}));
}

}  // namespace
}  // namespace modem_test
