/*
 * Tests SimulatedModem's core on its own. Bytes go in through Receive with a time stamp, output
 * comes out byte by byte through HasOutput and TakeOutput, and delayed work is driven by reading
 * NextWakeUp and calling Advance to a time. The constructor's options choose the replies, the
 * starting mode and code state, and the timings. They also set faults such as falling silent,
 * refusing a command, dropping the line or lowering CTS. The cases cover command mode, boot code,
 * hex image reception, and the order of late answers against input that came meanwhile.
 */
#include "sim/simulated_modem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sim {
namespace {

// Talks to the modem's core directly: no line, no loop.
class ModemCore : public ::testing::Test {
 protected:
  // Every byte is fed with the same time stamp, and all output produced so far is returned, echo
  // included.
  std::string Say(const std::string& bytes, Micros at = 0) {
    for (const char c : bytes)
      modem_->Receive(static_cast<std::uint8_t>(c), at);
    return Heard();
  }
  std::string Heard() {
    std::string out;
    while (modem_->HasOutput())
      out.push_back(static_cast<char>(modem_->TakeOutput()));
    return out;
  }
  // emplace destroys the previous modem and builds a new one, so each Reset starts only from its
  // options.
  void Reset(ModemOptions options) { modem_.emplace(std::move(options)); }

  std::optional<SimulatedModem> modem_;
};

struct CommandCase {
  const char* name;
  const char* sent;
  const char* answer;
};

class CommandMode : public ModemCore, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandMode, EchoesAndAnswers) {
  // The ATI0 and ATI3 answers come from modelCode and productName; the echo repeats every byte as
  // received, a backspace too.
  Reset(ModemOptions{.productName = "Tessary 336", .modelCode = "xx518200", .countryIndex = 16});
  EXPECT_EQ(Say(GetParam().sent), GetParam().answer);
}

// Text that does not start with AT is only echoed and gets no answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandMode,
    ::testing::Values(
        CommandCase{"At", "AT\r", "AT\r\r\nOK\r\n"},
        CommandCase{"LowerCaseCommand", "at\r", "at\r\r\nOK\r\n"},
        CommandCase{"Model", "ATI0\r", "ATI0\r\r\nxx518200\r\n\r\nOK\r\n"},
        CommandCase{"Product", "ATI3\r", "ATI3\r\r\nTessary 336\r\n\r\nOK\r\n"},
        CommandCase{"CountryWithBackspace", "ATY\bY14\r", "ATY\bY14\r\r\n016\r\n\r\nOK\r\n"},
        CommandCase{"Nvram", "AT&F1S0=0&W&F2S0=0&W1YZ\r", "AT&F1S0=0&W&F2S0=0&W1YZ\r\r\nOK\r\n"},
        CommandCase{"Unknown", "ATQ9\r", "ATQ9\r\r\nERROR\r\n"},
        CommandCase{"NotACommand", "hello\r", "hello\r"}),
    [](const auto& info) { return info.param.name; });

// A modem that stops or refuses at one step, in its code or in its boot code.
TEST_F(ModemCore, FallsSilentOrRefusesAtOneStep) {
  Reset({.silentFrom = "ATY14"});
  EXPECT_EQ(Say("ATI3\r"), "ATI3\r\r\nTessary 336\r\n\r\nOK\r\n");
  // From silentFrom on, the modem answers nothing: ATY14 is still echoed, but the next command
  // gets not even its echo.
  EXPECT_EQ(Say("ATY14\r"), "ATY14\r");
  EXPECT_EQ(Say("ATI3\r"), "");

  // refuses turns ATI0 into ERROR in boot code and, once ATGM has started the code, in command
  // mode as well.
  Reset({.waitsInBootCode = true, .refuses = "ATI0"});
  EXPECT_EQ(Say("ATI0\r"), "ATI0\r\r\nERROR\r\n\r\nBoot>");
  EXPECT_EQ(Say("ATGM\r"), "ATGM\r\r\nStarting Modem Code\r\n");
  EXPECT_EQ(Say("ATI0\r"), "ATI0\r\r\nERROR\r\n");
}

TEST_F(ModemCore, RepliesInLowerCaseWithoutEcho) {
  Reset({.echo = false, .lowerCaseReplies = true});
  // Without echo the reply starts at its own CR LF, and lowerCaseReplies lowers the product name
  // as well as ok.
  EXPECT_EQ(Say("ATI3\r"), "\r\ntessary 336\r\n\r\nok\r\n");
}

TEST_F(ModemCore, ASilentModemSaysNothingButStillListens) {
  Reset({.silent = true});
  // There is no echo and no answer, yet ATGBOOT5 still moves the modem into boot mode.
  EXPECT_EQ(Say("ATGBOOT5\r"), "");
  EXPECT_EQ(modem_->CurrentMode(), SimulatedModem::Mode::Boot);
}

TEST_F(ModemCore, BootCodeStartsGoodCodeAndReportsDamagedCode) {
  Reset({.waitsInBootCode = true});
  EXPECT_EQ(Say("AT\r"), "AT\r\r\nBoot>");
  EXPECT_EQ(Say("ATGM\r"), "ATGM\r\r\nStarting Modem Code\r\n");
  EXPECT_EQ(modem_->CurrentMode(), SimulatedModem::Mode::Command);

  // With its code missing, ATGM reports that and the modem stays in boot mode.
  Reset({.code = CodeState::Missing});
  EXPECT_EQ(Say("ATGM\r"), "ATGM\r\r\nModem Code Missing\r\n\r\nBoot>");
  EXPECT_EQ(modem_->CurrentMode(), SimulatedModem::Mode::Boot);
}

TEST_F(ModemCore, HexReceptionEndsWithAVerdictAndKeepsTheImage) {
  Reset({.waitsInBootCode = true});
  // AT{A} starts hex reception; records are not echoed and the end record brings the verdict. The
  // image is kept byte for byte with its line ends, the code becomes Good, and nothing stays
  // scheduled.
  EXPECT_EQ(Say("AT{A}\r"), "AT{A}\r\r\nProg HEX\r\n");
  EXPECT_EQ(Say(":0300300002337A1E\r\n:00000001FF\r\n"), "\r\nProgram was successful\r\n\r\nBoot>");
  ASSERT_EQ(modem_->Images().size(), 1u);
  EXPECT_EQ(modem_->Images()[0].hexBytes, ":0300300002337A1E\r\n:00000001FF\r\n");
  EXPECT_EQ(modem_->Code(), CodeState::Good);
  EXPECT_FALSE(modem_->NextWakeUp());
}

// An image written by older tools ends with DOS end-of-file marks; they belong to the file, and
// the next command is understood.
TEST_F(ModemCore, DosEndOfFileMarksAfterTheEndRecordBelongToTheImage) {
  Reset({.waitsInBootCode = true});
  Say("AT{A}\r");
  Say(":00000001FF\r\n\x1A\x1A");
  EXPECT_EQ(Say("ATGM\r"), "ATGM\r\r\nStarting Modem Code\r\n");
  ASSERT_EQ(modem_->Images().size(), 1u);
  EXPECT_EQ(modem_->Images()[0].hexBytes, ":00000001FF\r\n\x1A\x1A");
}

TEST_F(ModemCore, RecordsThatStopEndTheReceptionAfterTheTimeOut) {
  Reset({.waitsInBootCode = true, .rxDataTimeout = 1'000'000});
  Say("AT{A}\r");
  Say(":0300300002337A1E\r\n", 200'000);
  // The timeout runs from the last byte: 200,000 + 1,000,000 = 1,200,000, and one microsecond
  // earlier nothing is said.
  ASSERT_EQ(modem_->NextWakeUp(), 1'200'000);
  modem_->Advance(1'199'999);
  EXPECT_EQ(Heard(), "");
  modem_->Advance(1'200'000);
  EXPECT_EQ(Heard(), "\r\nNo RX data timeout\r\n\r\nBoot>");
  EXPECT_EQ(modem_->Code(), CodeState::Corrupt);  // part of the new code was written
}

TEST_F(ModemCore, FaultsStrikeAfterTheirCountOfHexBytes) {
  // The colon counts as a hex byte. After :03 three bytes have come, so the drop is due while CTS
  // is still high; after 00 five have come and CTS falls. A drop is handed out once.
  Reset({.waitsInBootCode = true, .dropLineAfterHexBytes = 3, .holdCtsAfterHexBytes = 5});
  Say("AT{A}\r");
  Say(":03");
  EXPECT_TRUE(modem_->ClearToSend());
  EXPECT_TRUE(modem_->TakeLineDrop());
  EXPECT_FALSE(modem_->TakeLineDrop());
  Say("00");
  EXPECT_FALSE(modem_->ClearToSend());
}

TEST_F(ModemCore, ADropAfterNoHexBytesComesOnceProgHexHasGoneOut) {
  // With a count of zero, the drop waits until the Prog HEX answer has been taken from the output.
  Reset({.waitsInBootCode = true, .dropLineAfterHexBytes = 0});
  for (const char c : std::string("AT{A}\r"))
    modem_->Receive(static_cast<std::uint8_t>(c), 0);
  EXPECT_FALSE(modem_->TakeLineDrop());  // the answer has not gone out yet
  EXPECT_EQ(Heard(), "AT{A}\r\r\nProg HEX\r\n");
  EXPECT_TRUE(modem_->TakeLineDrop());
  EXPECT_FALSE(modem_->TakeLineDrop());
}

// Work that takes the modem a while: the answer comes when it is done, and what arrives
// meanwhile is handled after it.
struct SlowCase {
  const char* name;
  ModemOptions options;
  const char* before;  // brings the modem to the command
  const char* command;
  const char* echo;
  const char* answer;
  // How long the work takes, in microseconds after the command.
  Micros takes;
};

class SlowWork : public ModemCore, public ::testing::WithParamInterface<SlowCase> {};

// The command arrives at 1,000 µs, and an AT sent at 2,000 gets no echo while the work runs. At
// 1,000 + takes the answer comes, followed by the handling of that AT. WritingTheFlash shows no
// echo because records are not echoed.
TEST_P(SlowWork, AnswersLateAndHandlesWhatCameMeanwhile) {
  const SlowCase& c = GetParam();
  Reset(c.options);
  Say(c.before);
  EXPECT_EQ(Say(c.command, 1'000), c.echo);
  EXPECT_EQ(Say("AT\r", 2'000), "");
  ASSERT_EQ(modem_->NextWakeUp(), 1'000 + c.takes);
  modem_->Advance(1'000 + c.takes - 1);
  EXPECT_EQ(Heard(), "");
  modem_->Advance(1'000 + c.takes);
  EXPECT_EQ(Heard(), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowWork,
    ::testing::Values(SlowCase{"RestartingItsCode",
                               {.waitsInBootCode = true, .restartTime = 1'500'000},
                               "",
                               "ATGM\r",
                               "ATGM\r",
                               "\r\nStarting Modem Code\r\nAT\r\r\nOK\r\n",
                               1'500'000},
                      SlowCase{"CheckingDamagedCode",
                               {.code = CodeState::Corrupt, .restartTime = 1'500'000},
                               "",
                               "ATGM\r",
                               "ATGM\r",
                               "\r\nModem Code Corrupt\r\n\r\nBoot>AT\r\r\nBoot>",
                               1'500'000},
                      // The line end after the end record comes in while the flash is written: it
                      // is still part of the image.
                      SlowCase{"WritingTheFlash",
                               {.waitsInBootCode = true, .flashWriteTime = 2'500'000},
                               "AT{A}\r",
                               ":0300300002337A1E\r\n:00000001FF",
                               "",
                               "\r\nProgram was successful\r\n\r\nBoot>AT\r\r\nBoot>",
                               2'500'000},
                      SlowCase{"RewritingNvram",
                               {.nvramWriteTime = 300'000},
                               "",
                               "AT&F1S0=0&W&F2S0=0&W1YZ\r",
                               "AT&F1S0=0&W&F2S0=0&W1YZ\r",
                               "\r\nOK\r\nAT\r\r\nOK\r\n",
                               300'000}),
    [](const auto& info) { return info.param.name; });

TEST_F(ModemCore, WritingTheFlashKeepsTheLineEndThatCameMeanwhile) {
  Reset({.waitsInBootCode = true, .flashWriteTime = 1'000'000});
  Say("AT{A}\r");
  Say(":00000001FF");
  Say("\r\n", 500'000);
  // The CR LF came at 500,000, inside the one-second flash write begun by the end record, and is
  // stored with the image.
  modem_->Advance(1'000'000);
  EXPECT_EQ(modem_->Images().back().hexBytes, ":00000001FF\r\n");
}

TEST_F(ModemCore, ReportsProgressDuringTheReception) {
  // With progressEveryRecords = 2, only the second record brings a progress line, and it counts
  // both records.
  Reset({.waitsInBootCode = true, .progressEveryRecords = 2});
  Say("AT{A}\r");
  EXPECT_EQ(Say(":0300300002337A1E\r\n"), "");
  EXPECT_EQ(Say(":0300330002337A1B\r\n"), "\r\nRecords written: 2\r\n");
  EXPECT_EQ(Say(":00000001FF\r\n"), "\r\nProgram was successful\r\n\r\nBoot>");
}

TEST_F(ModemCore, LowersCtsBrieflyAfterEachBlockAndItsTimeOutWaitsForIt) {
  Reset({.waitsInBootCode = true,
         .rxDataTimeout = 1'000'000,
         .ctsDropEveryHexBytes = 4,
         .ctsDropTime = 20'000});
  Say("AT{A}\r");
  // ctsDropEveryHexBytes = 4, so three bytes leave CTS up and the fourth, at 100 µs, lowers it
  // until 100 + 20,000 = 20,100. The data timeout then counts from CTS's return: 20,100 +
  // 1,000,000 = 1,020,100, not 1,000,100 from the last byte.
  Say(":03", 100);
  EXPECT_TRUE(modem_->ClearToSend());
  Say("0", 100);
  EXPECT_FALSE(modem_->ClearToSend());
  ASSERT_EQ(modem_->NextWakeUp(), 20'100);
  modem_->Advance(20'100);
  EXPECT_TRUE(modem_->ClearToSend());
  EXPECT_EQ(modem_->NextWakeUp(), 1'020'100);
  EXPECT_EQ(modem_->CurrentMode(), SimulatedModem::Mode::Hex);
}

TEST_F(ModemCore, GreetsWhenItsCodeStartsAndRingsAfterEachAnswer) {
  // The banner follows the start message, and the stray line follows every answer.
  Reset({.waitsInBootCode = true, .banner = {"Tessary 336 ready"}, .strayLine = "RING"});
  EXPECT_EQ(Say("ATGM\r"),
            "ATGM\r\r\nStarting Modem Code\r\n\r\nTessary 336 ready\r\n\r\nRING\r\n");
  EXPECT_EQ(Say("AT\r"), "AT\r\r\nOK\r\n\r\nRING\r\n");
}

struct BootCase {
  const char* name;
  ModemOptions options;
  const char* sent;
  const char* answer;
};

class BootCode : public ModemCore, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootCode, Answers) {
  Reset(GetParam().options);
  EXPECT_EQ(Say(GetParam().sent), GetParam().answer);
}

// In boot code, an unknown command gets only the prompt unless bootUnknownError is set. AT is
// answered with a prompt even when unknown commands are refused, and the bare CR after it gets one
// more prompt.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootCode,
    ::testing::Values(
        BootCase{"Model", {.waitsInBootCode = true}, "ATI0\r", "ATI0\r\r\nxx518200\r\n\r\nBoot>"},
        BootCase{"ModelRefused",
                 {.waitsInBootCode = true, .bootAti0Error = true},
                 "ATI0\r",
                 "ATI0\r\r\nERROR\r\n\r\nBoot>"},
        BootCase{"UnknownIgnored", {.waitsInBootCode = true}, "ATI3\r", "ATI3\r\r\nBoot>"},
        BootCase{"UnknownRefused",
                 {.waitsInBootCode = true, .bootUnknownError = true},
                 "ATI3\r",
                 "ATI3\r\r\nERROR\r\n\r\nBoot>"},
        BootCase{"AttentionIsKnown",
                 {.waitsInBootCode = true, .bootUnknownError = true},
                 "AT\r\r",
                 "AT\r\r\nBoot>\r\r\nBoot>"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sim
