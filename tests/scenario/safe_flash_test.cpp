/*
 * Checks that a running flash is broken only by an explicit choice. The SafeFlash fixture packages
 * a 20,000-byte image and adds one modem on COM2, and its helpers register log-line and box
 * reactions before Run. Close requests and stop signals sent one virtual second into the transfer
 * are checked through the exit status (0 or 5), the log cut at the transfer line, the port state,
 * the bytes the modem received and an empty sandbox. The same requests made outside a flash close
 * at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/flash_guard.h"
#include "tests/scenario/upgrade_rig.h"
#include "tests/support/intel_hex_writer.h"
#include "tests/support/sample_data.h"

// Nothing but the user's explicit choice may break a flash: a request to close the window is
// asked about, stop signals are held, and only a confirmed close or a second signal ends it.
namespace scenario {
namespace {

using Lines = std::vector<std::string>;
using platform::StopSignal;

// Virtual time counts microseconds, so a second is one million.
constexpr platform::VirtualEventLoop::Micros Second = 1'000'000;
// Long enough on the line (some seconds) for the user to act in the middle of it.
const std::string MainHex =
    testing_support::IntelHex(testing_support::RandomBytes(20'000, 11), 0x10000);
const std::string FlashPrompt =
    "Press the FLASH! button to begin flashing the currently selected modem.";
// Actions keyed to this line are delayed by a second so they land mid-transfer.
const std::string TransferRunning = "Programming FLASHROM on COM2.";

const Lines WholeRun = {"Tessary 336 flash utility initialized...",
                        "Device present on COM2.",
                        FlashPrompt,
                        "Flash data integrity check passed..  (2)",
                        "Entering FLASH mode on COM2.",
                        "Modem needs flash update #1..  (2)",
                        TransferRunning,
                        "Flash file upload sent successfully.",
                        "Checking modem integrity...",
                        "Modem responded correctly -- starting modem code.",
                        "Resetting modem...",
                        "Complete."};
// The run up to the transfer, where an interruption cuts it.
const Lines UntilTransfer(WholeRun.begin(), WholeRun.begin() + 7);

class SafeFlash : public ::testing::Test {
 protected:
  SafeFlash()
      : utility_({.mainHex = MainHex,
                  .trailerOptions = {"--product", "Tessary 336", "--main-model", "xx518200",
                                     "--country", "0"}}),
        run_(utility_.File()),
        modem_(run_.Ports().AddModem(2)) {}

  void PressFlash() {
    When(FlashPrompt, [this] { run_.Form1().Button2.Click(); });
  }

  void When(const std::string& line, std::function<void()> action,
            platform::VirtualEventLoop::Micros delay = 0) {
    run_.User().WhenLogLine(run_.Form1().Memo1, line, std::move(action), delay);
  }

  // The user answers the next box with a click on the button for `answer`.
  void AnswerNextBox(int answer) {
    run_.User().WhenModal(
        [this, answer](platform::Form& box) {
          auto& question = dynamic_cast<platform::MessageBoxForm&>(box);
          questions_.push_back(question.Text());
          // Each close question must make No its default button and leave Yes without it.
          EXPECT_TRUE(question.ButtonFor(platform::mrNo).Default());
          EXPECT_FALSE(question.ButtonFor(platform::mrYes).Default());
          platform::ScriptedUser::Answer(box, answer);
        },
        2 * Second);
  }

  void QuitAtTheEnd() {
    When("Complete.", [this] { run_.Form1().Button1.Click(); });
  }

  std::string Received() const {
    // Empty when nothing arrived. Otherwise it holds the last session's bytes, which are shorter
    // than MainHex when a transfer was cut.
    return modem_.Images().empty() ? std::string() : modem_.Images().back().hexBytes;
  }

  PackagedUtility utility_;
  UpgradeRun run_;
  const sim::SimulatedModem& modem_;
  Lines questions_;
};

TEST_F(SafeFlash, ExitDuringTheTransferAsksAndNoLetsTheUpgradeFinish) {
  PressFlash();
  When(
      TransferRunning, [this] { run_.Form1().File1.Click(); }, Second);
  AnswerNextBox(platform::mrNo);
  QuitAtTheEnd();
  EXPECT_EQ(run_.Run(), 0);
  // Asked exactly once. Answering No lets the run reach Complete with the full image on the modem.
  EXPECT_EQ(questions_, Lines{app::CloseDuringFlashQuestion});
  EXPECT_EQ(run_.Log(), WholeRun);
  EXPECT_TRUE(Received() == MainHex) << "the modem does not hold the image";
  EXPECT_EQ(utility_.FilesLeft(), Lines{});
}

TEST_F(SafeFlash, TheCloseBoxConfirmedEndsTheRunAsInterrupted) {
  PressFlash();
  When(
      TransferRunning, [this] { run_.Form1().RequestClose(); }, Second);
  AnswerNextBox(platform::mrYes);
  // Confirming ends with status 5. The log stops at the transfer line, the port is closed and the
  // modem holds only part of the image.
  EXPECT_EQ(run_.Run(), 5);
  EXPECT_EQ(questions_, Lines{app::CloseDuringFlashQuestion});
  EXPECT_EQ(run_.Log(), UntilTransfer);
  EXPECT_FALSE(run_.Form1().ApdComPort1.Open());
  EXPECT_LT(Received().size(), MainHex.size());
  EXPECT_EQ(utility_.FilesLeft(), Lines{});
}

TEST_F(SafeFlash, OutsideAFlashExitClosesAtOnce) {
  When(FlashPrompt, [this] { run_.Form1().File1.Click(); });
  EXPECT_EQ(run_.Run(), 0);
  EXPECT_EQ(run_.BoxTexts(), Lines{});
  // The log stops at the prompt, because Exit there closes without flashing.
  EXPECT_EQ(run_.Log(), Lines(WholeRun.begin(), WholeRun.begin() + 3));
}

TEST_F(SafeFlash, OutsideAFlashAStopSignalClosesTheWindowAsExitDoes) {
  When(FlashPrompt, [this] { run_.StopSignals().Send(StopSignal::Terminate); });
  // Outside a flash, a stop signal exits with 0, just as Exit does.
  EXPECT_EQ(run_.Run(), 0);
  EXPECT_EQ(run_.Log(), Lines(WholeRun.begin(), WholeRun.begin() + 3));
  EXPECT_FALSE(run_.Form1().ApdComPort1.Open());
  EXPECT_EQ(utility_.FilesLeft(), Lines{});
}

TEST_F(SafeFlash, OneStopSignalIsHeldAndTheUpgradeFinishes) {
  PressFlash();
  When(
      TransferRunning, [this] { run_.StopSignals().Send(StopSignal::Terminate); }, Second);
  QuitAtTheEnd();
  EXPECT_EQ(run_.Run(), 0);
  EXPECT_EQ(run_.Log(), WholeRun);
  EXPECT_TRUE(Received() == MainHex) << "the modem does not hold the image";
  // The held signal is reported on standard error.
  EXPECT_NE(run_.Errors().find("SIGTERM held"), std::string::npos) << run_.Errors();
}

TEST_F(SafeFlash, ASecondStopSignalEndsTheRunAsInterrupted) {
  PressFlash();
  When(
      TransferRunning,
      [this] {
        run_.StopSignals().Send(StopSignal::Interrupt);
        // The second signal, of another kind, comes one second after the first. It is this one
        // that ends the run.
        run_.User().At(run_.Loop().Now() + Second,
                       [this] { run_.StopSignals().Send(StopSignal::HangUp); });
      },
      Second);
  EXPECT_EQ(run_.Run(), 5);
  EXPECT_EQ(run_.Log(), UntilTransfer);
  EXPECT_FALSE(run_.Form1().ApdComPort1.Open());
  EXPECT_LT(Received().size(), MainHex.size());
  EXPECT_EQ(utility_.FilesLeft(), Lines{});
  // Only the first signal is reported as held.
  EXPECT_NE(run_.Errors().find("SIGINT held"), std::string::npos) << run_.Errors();
}

}  // namespace
}  // namespace scenario
