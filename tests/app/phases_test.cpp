/*
 * Tests how the main window's controls change over the phases of an upgrade run, and what FLASH!
 * and Start Over do from each resting point. Every test builds a Harness from a Scenario, starts
 * it, lets it settle, and drives it by clicking Form1's buttons and checkboxes. The
 * Operations().OnCall hook lets a test take h.Controls(), a one-line summary of the controls, at
 * the moment a named operation is reported, and the tables compare that summary as a string.
 * Failures and exceptions are injected through the Scenario's failing and throwing sets as
 * "Operation@step" entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/flash_guard.h"
#include "app_harness.h"
#include "platform/application.h"

namespace app::testing {
namespace {

using testing::PrintTo;

using platform::Form;

// Modems on ports 2 and 4, plus a 9387-byte boot image with a boot model, so the run takes a boot
// pass before the main pass. Each entry in failing is merged into the scenario, so an entry such
// as "StartHexTransfer@30" makes that operation fail at that step.
Scenario BootAndMain(std::initializer_list<std::string> failing = {}) {
  Scenario scenario{.modems = {2, 4}, .bootLength = 9387, .bootModel = "xx518200"};
  scenario.failing.insert(failing);
  return scenario;
}

// One row of the phase table; controls is the expected Controls() summary at the chosen moment.
struct PhaseCase {
  std::string name;
  Scenario scenario;
  std::string moment;  // "choice", "end", or the call (and its occurrence) that is looked at
  // Which matching call counts, from 1: "EnterFlashMode()" with 2 means the main pass's entry,
  // after the boot pass's. It is 0 for "choice" and "end", which are not call strings.
  int occurrence;
  std::string controls;
};

class WindowPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(WindowPhases, SetTheControls) {
  const PhaseCase& c = GetParam();
  Harness h(c.scenario);
  std::string seen;
  int occurrences = 0;
  // The && short-circuits, so occurrences counts only calls equal to c.moment. With occurrence 0
  // the hook can never fire, because the pre-increment gives at least 1.
  h.Operations().OnCall = [&](const std::string& call) {
    if (call == c.moment && ++occurrences == c.occurrence) seen = h.Controls();
  };
  h.Start();
  h.Settle();
  // "choice" is read after start-up has settled but before FLASH! is pressed.
  if (c.moment == "choice") seen = h.Controls();
  // Button2 is pressed in every row, so rows whose moment falls in the flash can reach it. "end"
  // is read only after the whole run has settled.
  h.Form1().Button2.Click();
  h.Settle();
  if (c.moment == "end") seen = h.Controls();
  EXPECT_EQ(seen, c.controls);
}

// With modems on 2 and 4, the choice shows boxes=0101 and ticks port 4. The transfer rows show
// that quit comes back after a good boot verdict but stays off after a failed transfer, and that
// the main pass's EnterFlashMode takes it away again.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowPhases,
    ::testing::Values(
        // Discovery ticks the box of a modem it finds, but offers nothing yet.
        PhaseCase{"Discovery", BootAndMain(), "ProbePort(3)", 1,
                  "quit=1 flash=0 startOver=0 boxes=0000 ticked=0100 progress=00 search=1"},
        PhaseCase{"Choice", BootAndMain(), "choice", 0,
                  "quit=1 flash=1 startOver=1 boxes=0101 ticked=0001 progress=00 search=0"},
        PhaseCase{"FlashingBeforeProgrammingMode", BootAndMain(), "EnterFlashMode()", 1,
                  "quit=0 flash=0 startOver=0 boxes=0000 ticked=0001 progress=00 search=0"},
        PhaseCase{"FlashingDuringTransfer", BootAndMain(), "StartHexTransfer()", 1,
                  "quit=0 flash=0 startOver=0 boxes=0000 ticked=0001 progress=11 search=0"},
        PhaseCase{"FinishedTransferGivesQuitBack", BootAndMain(), "AwaitProgrammingVerdict(1000)",
                  1, "quit=1 flash=0 startOver=0 boxes=0000 ticked=0001 progress=11 search=0"},
        PhaseCase{"FailedTransferKeepsQuitDisabled", BootAndMain({"StartHexTransfer@30"}),
                  "AwaitProgrammingVerdict(1000)", 1,
                  "quit=0 flash=0 startOver=0 boxes=0000 ticked=0001 progress=11 search=0"},
        PhaseCase{"MainPassTakesQuitAgain", BootAndMain(), "EnterFlashMode()", 2,
                  "quit=0 flash=0 startOver=0 boxes=0000 ticked=0001 progress=11 search=0"},
        PhaseCase{"EndAfterUpgrade", BootAndMain(), "end", 0,
                  "quit=1 flash=0 startOver=1 boxes=0000 ticked=0001 progress=00 search=0"},
        PhaseCase{"EndAfterFailure", BootAndMain({"EnterProgramming@25"}), "end", 0,
                  "quit=1 flash=0 startOver=1 boxes=0000 ticked=0001 progress=00 search=0"},
        PhaseCase{"EndWithoutModem", Scenario{.modems = {}}, "end", 0,
                  "quit=1 flash=0 startOver=1 boxes=0000 ticked=0000 progress=00 search=0"}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return info.param.name; });

// The hook sets the gauge to 7 at each hex transfer and records it when the main archive is
// extracted. The first 0 shows that the main pass starts the gauge again after the boot pass left
// it at 7. The 0 after the run shows that the gauge is cleared once the main pass's own 7 is over.
TEST(WindowPhases, GaugeStartsAgainFromZeroForTheMainPass) {
  Harness h(BootAndMain());
  std::vector<std::int64_t> progress;
  h.Operations().OnCall = [&](const std::string& call) {
    if (call == "StartHexTransfer()") h.Form1().Gauge1.SetProgress(7);
    if (call == "ExtractMainArchive()") progress.push_back(h.Form1().Gauge1.Progress());
  };
  h.RunUpgrade();
  progress.push_back(h.Form1().Gauge1.Progress());
  EXPECT_EQ(progress, (std::vector<std::int64_t>{0, 0}));
}

// A resting machine and how to get there.
struct RestCase {
  std::string name;
  Scenario scenario;
  bool flash;            // press FLASH! at the choice
  std::uint16_t stopAt;  // with flash false: stop when a tick leaves this step (0: rest)
  // The log expected after Start Over, once the new run has settled.
  std::vector<std::string> newRunLog;
};

class StartOver : public ::testing::TestWithParam<RestCase> {};

// Brings the machine to a resting point, then clicks Start Over (Button4) and checks that the
// whole run is cleared. That covers the step, timer, log, port texts, controls, modem counts,
// selected port and per-port flags. The mirror is the one thing that keeps its text.
TEST_P(StartOver, ClearsTheRunAndDiscoversAgain) {
  const RestCase& c = GetParam();
  Harness h(c.scenario);
  h.Start();
  if (c.stopAt != 0) {
    // RunUntilStep stops the run before step 20's choice has settled; otherwise Settle lets it
    // come to rest.
    h.RunUntilStep(c.stopAt);
  } else {
    h.Settle();
  }
  if (c.flash) {
    h.Form1().Button2.Click();
    h.Settle();
  }
  // The mirror must come out of Start Over unchanged, so it is captured after the optional flash
  // has written to it.
  const std::string mirroredBefore = h.mirror.str();
  // A marker: it can only read 0 afterwards if Start Over clears it, whatever the scenario left
  // there.
  h.State().modem.CountryRejected = 1;

  h.Form1().Button4.Click();

  EXPECT_EQ(h.State().step.CurrentStep, 0);
  EXPECT_TRUE(h.Form1().Timer1.Enabled());
  EXPECT_TRUE(h.Log().empty());
  EXPECT_EQ(h.mirror.str(), mirroredBefore);
  // Ports are numbered 1 to 4, so the loops start at 1 and the flag arrays are indexed by port
  // number.
  for (std::uint8_t n = 1; n <= 4; ++n)
    EXPECT_EQ(h.Form1().PortEdit(n).Text(), "");
  EXPECT_EQ(h.Controls(), "quit=1 flash=0 startOver=0 boxes=0000 ticked=0000 progress=00 search=0");
  EXPECT_EQ(h.State().modem.ModemCount, 0);
  EXPECT_EQ(h.State().modem.CountryRejected, 0);
  EXPECT_EQ(h.Form1().SelectedPortRef(), 0);
  const modem::PortFlags& flags = h.Form1().PortFlagsRef();
  for (std::uint8_t n = 1; n <= 4; ++n) {
    // Summing the three flags checks in one assertion that none is set for the port.
    EXPECT_EQ(flags.DevicePresent[n] + flags.ModemFound[n] + flags.CodeDamaged[n], 0);
  }

  // The new run opens one search window of its own.
  h.RunUntilStep(1);
  // Two forms, the main window and one search window, show that the old run's search window was
  // not left open beside the new one.
  EXPECT_EQ(h.program.App().Forms().size(), 2u);
  h.Settle();
  EXPECT_EQ(h.Log(), c.newRunLog);
}

const std::string Heading = "Tessary 56K flash utility initialized...";
const std::string PressFlash =
    "Press the FLASH! button to begin flashing the currently selected modem.";

// Every rest point with a modem leads to the same fresh choice log. The no-modem run goes straight
// to its end again, so its new log also ends with "Complete.".
INSTANTIATE_TEST_SUITE_P(
    RestingSteps, StartOver,
    ::testing::Values(
        RestCase{"AtTheChoice", {}, false, 0, {Heading, PressFlash}},
        RestCase{"BeforeStep20Ran", {}, false, 20, {Heading, PressFlash}},
        RestCase{"AfterAnUpgrade", {}, true, 0, {Heading, PressFlash}},
        RestCase{"AfterAFailure",
                 Scenario{.failing = {"EnterFlashMode@55"}},
                 true,
                 0,
                 {Heading, PressFlash}},
        RestCase{"AfterNoModem",
                 Scenario{.modems = {}},
                 false,
                 0,
                 {Heading, "No modems found to FLASH.",
                  "Ensure that you have your modem installed and press the \"Start Over\" button.",
                  "Complete."}}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

// The "/ud" parameter switches on debug mode, and Start Over must not lose it. The second log line
// of the new run is therefore the debug notice, right after the heading.
TEST(StartOver, AfterDebugStartKeepsDebugMode) {
  Harness h({}, {"/ud"});
  h.RunUpgrade();
  h.Form1().Button4.Click();
  h.Settle();
  EXPECT_TRUE(h.State().step.DebugMode);
  EXPECT_EQ(h.Log()[1], "Debug mode is active.");
}

// Pressing FLASH! while discovery is still running closes the search window (Form2) at once,
// before any further tick. The step list then goes from 5 straight to 21 and skips the wait at 20.
// The default scenario has no boot image, so only the main pass follows.
TEST(FlashBeforeStep20, ClosesTheSearchWindowAndFlashes) {
  Harness h;
  h.Start();
  h.RunUntilStep(20);
  ASSERT_NE(h.Form1().Form2, nullptr);

  h.Form1().Button2.Click();
  // Checked before Settle, so the window is closed by the click itself and not by a later tick.
  EXPECT_EQ(h.Form1().Form2, nullptr);
  h.Settle();

  EXPECT_EQ(h.program.App().Forms().size(), 1u);
  EXPECT_EQ(h.steps,
            (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 21, 52, 54, 55, 60, 70, 90, 99}));
  EXPECT_EQ(h.Log().back(), "Complete.");
}

// Unticking the only modem between FLASH! and the next tick sends the machine back to the choice
// at step 20 with the timer stopped. No port stays selected. Discovery's ProbePort(4) remains the
// last call, so nothing past discovery ran.
TEST(UntickedBeforeStep21, GoesBackToTheChoice) {
  Harness h;
  h.Start();
  h.Settle();
  h.Form1().Button2.Click();
  h.Form1().CheckBox2.Click();  // the user unticks before the next tick
  h.Settle();

  EXPECT_EQ(h.State().step.CurrentStep, 20);
  EXPECT_FALSE(h.Form1().Timer1.Enabled());
  // boxes=0100 is the single modem on port 2, now unticked, which leaves flash disabled while
  // Start Over stays enabled.
  EXPECT_EQ(h.Controls(), "quit=1 flash=0 startOver=1 boxes=0100 ticked=0000 progress=00 search=0");
  EXPECT_EQ(h.Form1().SelectedPortRef(), 0);
  EXPECT_EQ(h.Log(), (std::vector<std::string>{Heading, PressFlash}));
  EXPECT_EQ(h.Operations().Calls().back(), "ProbePort(4)");

  // The choice works as before.
  h.Form1().CheckBox2.Click();
  h.Form1().Button2.Click();
  h.Settle();
  EXPECT_EQ(h.Form1().SelectedPortRef(), 2);
  EXPECT_EQ(h.Log().back(), "Complete.");
}

struct FaultCase {
  std::string name;
  // Unlike failing entries, this makes the operation throw, which brings up the error box.
  std::string throwing;  // "Operation@step"
  // The step at which the machine is expected to stop.
  std::uint16_t step;
};

class ExceptionInAStep : public ::testing::TestWithParam<FaultCase> {};

// Captures the modal error box and answers OK, then checks that the machine stopped at the
// throwing step with the timer off while the program keeps running. Choosing Exit with a Yes
// answer must then end the loop; a confirmation question appears only if quit was disabled, that
// is, during a flash.
TEST_P(ExceptionInAStep, ShowsTheErrorBoxAndStopsThere) {
  const FaultCase& c = GetParam();
  Harness h(Scenario{.throwing = {c.throwing}});
  std::string boxText;
  std::string boxCaption;
  platform::MessageIcon boxIcon = platform::MessageIcon::None;
  h.user.WhenModal([&](Form& box) {
    // The reference dynamic_cast throws std::bad_cast when the modal form is not a message box,
    // which fails the test.
    const auto& messageBox = dynamic_cast<platform::MessageBoxForm&>(box);
    boxText = messageBox.Text();
    boxCaption = messageBox.Caption();
    boxIcon = messageBox.Icon();
    platform::ScriptedUser::AnswerOk(box);
  });
  h.RunUpgrade();

  EXPECT_EQ(boxText, "File access denied");
  EXPECT_EQ(boxCaption, "Orvell Tessary Flash Utility");
  EXPECT_EQ(boxIcon, platform::MessageIcon::Error);
  EXPECT_EQ(h.State().step.CurrentStep, c.step);
  EXPECT_FALSE(h.Form1().Timer1.Enabled());
  EXPECT_FALSE(h.loop.Terminated());

  // Exit still ends the program; in the middle of a flash once the user confirms it.
  const bool flashing = !h.Form1().Button1.Enabled();
  std::string question;
  h.user.WhenModal([&](Form& box) {
    question = dynamic_cast<platform::MessageBoxForm&>(box).Text();
    platform::ScriptedUser::Answer(box, platform::mrYes);
  });
  h.Form1().File1.Click();
  // With quit enabled no box is expected, so question stays empty.
  EXPECT_EQ(question, flashing ? app::CloseDuringFlashQuestion : "");
  EXPECT_TRUE(h.loop.Terminated());
}

// The rows throw at step 0 during start-up, at 54 while expanding the main archive, and at 55
// during the exchange with the modem.
INSTANTIATE_TEST_SUITE_P(Steps, ExceptionInAStep,
                         ::testing::Values(FaultCase{"StartUp", "DecodePackageTrailer@0", 0},
                                           FaultCase{"Expansion", "ExpandMainArchive@54", 54},
                                           FaultCase{"Dialogue", "CheckMainProduct@55", 55}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           // The row name becomes the test name.
                           return info.param.name;
                         });

}  // namespace
}  // namespace app::testing
