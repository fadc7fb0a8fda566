/*
 * Checks the upgrade step machine end to end through the Harness: which numbered steps it visits,
 * which log lines it writes, and which operations it calls in what order. Each run is shaped by a
 * Scenario, injected failures and command-line parameters. h.steps records each step the machine
 * enters and Operations().Calls() each operation call, while Join and Calls assemble the expected
 * sequences from shared pieces. Start-up and discovery are steps 0 to 5, the choice waits at 20
 * and the package and country checks run at 21. The boot pass runs 22 to 50 and the main pass 52
 * to 90, with 99 ending every run except a country rejection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_harness.h"
#include "tests/support/join.h"

namespace app::testing {
namespace {

using testing::PrintTo;

// The expected log lines, compared as whole strings.
const std::string Heading = "Tessary 56K flash utility initialized...";
const std::string DebugActive = "Debug mode is active.";
const std::string PressFlash =
    "Press the FLASH! button to begin flashing the currently selected modem.";
const std::string EnsureCorrect =
    "Ensure that the correct modem is selected, and press the FLASH! button.";
const std::string NoModems = "No modems found to FLASH.";
const std::string EnsureInstalled =
    "Ensure that you have your modem installed and press the \"Start Over\" button.";
const std::string FlashingBoot = "Flashing boot code...";
const std::string FlashingMain = "Flashing main code...";
const std::string Sent = "Flash file upload sent successfully.";
const std::string Incomplete = "Flash file upload did not complete successfully.";
const std::string Rewriting = "Rewriting NVRAM templates 0 and 1...";
const std::string Resetting = "Resetting modem...";
const std::string Failure = "Failure...";
const std::string Complete = "Complete.";

using Steps = std::vector<std::uint16_t>;

// Like the phase tests' helper, but it keeps the default modems. The 9387-byte boot image with a
// boot model makes the run take the boot pass.
Scenario BootAndMain() {
  Scenario scenario;
  scenario.bootLength = 9387;
  scenario.bootModel = "xx518200";
  return scenario;
}

// Takes the scenario by value, so a shared base such as BootAndMain() is not changed when
// "Operation@step" failures are added.
Scenario With(Scenario scenario, std::initializer_list<std::string> failing) {
  scenario.failing.insert(failing);
  return scenario;
}

// One route through the graph, with the exact steps and log it must produce. parameters are
// command-line arguments, where "/ud" switches on debug mode.
struct Path {
  std::string name;
  Scenario scenario;
  std::vector<std::string> parameters;
  Steps steps;
  std::vector<std::string> log;
};

class StepMachinePaths : public ::testing::TestWithParam<Path> {};

// Runs the whole upgrade, then compares the visited steps and the log.
TEST_P(StepMachinePaths, VisitTheStepsAndWriteTheLogLines) {
  const Path& path = GetParam();
  Harness h(path.scenario, path.parameters);
  h.RunUpgrade();

  EXPECT_EQ(h.steps, path.steps);
  EXPECT_EQ(h.Log(), path.log);
  // However the upgrade ends, step 99 leaves no HEX file behind.
  EXPECT_FALSE(std::filesystem::exists(h.Operations().HexFile(true)));
  EXPECT_FALSE(std::filesystem::exists(h.Operations().HexFile(false)));
}

// The main pass ends the run at 99; the boot pass ends at 50 and hands over to the main pass.
const Steps MainPass = {52, 54, 55, 60, 70, 90, 99};
const Steps BootPass = {22, 24, 25, 30, 40, 50};

using testing_support::Join;

// Start-up, the wait at the choice, then the checks at step 21.
const Steps Choice = {0, 1, 2, 3, 4, 5, 20, 21};

// The rows show how failures route. A failure before the transfer goes straight to 99, while a
// failed transfer logs Incomplete and still goes on. A bad boot verdict goes 40, 95, 99, and a
// boot image for another product jumps to 50 and then the main pass. A boot image without a model
// is skipped unless ignoreModel is set. A country rejection stops at 21 with no 99 and no
// "Complete.". Damaged code on port 2 skips the country check, so its rejection entry never fires.
INSTANTIATE_TEST_SUITE_P(
    Graph, StepMachinePaths,
    ::testing::Values(Path{"NoModem",
                           Scenario{.modems = {}},
                           {},
                           {0, 1, 2, 3, 4, 5, 99},
                           {Heading, NoModems, EnsureInstalled, Complete}},
                      Path{"MainOnly",
                           {},
                           {},
                           Join({Choice, MainPass}),
                           {Heading, PressFlash, Sent, Resetting, Complete}},
                      Path{"TwoModems",
                           Scenario{.modems = {2, 4}},
                           {},
                           Join({Choice, MainPass}),
                           {Heading, EnsureCorrect, Sent, Resetting, Complete}},
                      Path{"BootAndMain",
                           BootAndMain(),
                           {},
                           Join({Choice, BootPass, MainPass}),
                           {Heading, PressFlash, Sent, Sent, Resetting, Complete}},
                      Path{"BootWithoutModelButIgnoreModel",
                           Scenario{.bootLength = 9387, .ignoreModel = true},
                           {},
                           Join({Choice, BootPass, MainPass}),
                           {Heading, PressFlash, Sent, Sent, Resetting, Complete}},
                      Path{"BootWithoutModel",
                           Scenario{.bootLength = 9387},
                           {},
                           Join({Choice, MainPass}),
                           {Heading, PressFlash, Sent, Resetting, Complete}},
                      Path{"BootOnly",
                           Scenario{.bootLength = 9387, .mainLength = 0, .bootModel = "xx518200"},
                           {},
                           Join({Choice, BootPass, {99}}),
                           {Heading, PressFlash, Sent, Complete}},
                      Path{"ProgramFileUnreadableForBoot",
                           With(BootAndMain(), {"ExtractBootArchive@22"}),
                           {},
                           Join({Choice, {22, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"BootArchiveUnusable",
                           With(BootAndMain(), {"ExpandBootArchive@24"}),
                           {},
                           Join({Choice, {22, 24, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"NoFlashModeForBoot",
                           With(BootAndMain(), {"EnterFlashMode@25"}),
                           {},
                           Join({Choice, {22, 24, 25, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"BootImageForAnotherProduct",
                           With(BootAndMain(), {"CheckBootProduct@25"}),
                           {},
                           Join({Choice, {22, 24, 25, 50}, MainPass}),
                           {Heading, PressFlash, Sent, Resetting, Complete}},
                      Path{"NoProgrammingModeForBoot",
                           With(BootAndMain(), {"EnterProgramming@25"}),
                           {},
                           Join({Choice, {22, 24, 25, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"BootTransferFailed",
                           With(BootAndMain(), {"StartHexTransfer@30"}),
                           {},
                           Join({Choice, BootPass, MainPass}),
                           {Heading, PressFlash, Incomplete, Sent, Resetting, Complete}},
                      Path{"BadBootVerdict",
                           With(BootAndMain(), {"AwaitProgrammingVerdict@40"}),
                           {},
                           Join({Choice, {22, 24, 25, 30, 40, 95, 99}}),
                           {Heading, PressFlash, Sent, Complete}},
                      Path{"ProgramFileUnreadableForMain",
                           With({}, {"ExtractMainArchive@52"}),
                           {},
                           Join({Choice, {52, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"MainArchiveUnusable",
                           With({}, {"ExpandMainArchive@54"}),
                           {},
                           Join({Choice, {52, 54, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"NoFlashModeForMain",
                           With({}, {"EnterFlashMode@55"}),
                           {},
                           Join({Choice, {52, 54, 55, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"MainImageForAnotherProduct",
                           With({}, {"CheckMainProduct@55"}),
                           {},
                           Join({Choice, {52, 54, 55, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"NoProgrammingModeForMain",
                           With({}, {"EnterProgramming@55"}),
                           {},
                           Join({Choice, {52, 54, 55, 99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"MainTransferFailed",
                           With({}, {"StartHexTransfer@60"}),
                           {},
                           Join({Choice, MainPass}),
                           {Heading, PressFlash, Incomplete, Resetting, Complete}},
                      Path{"BadMainVerdictChangesNothing",
                           With({}, {"AwaitProgrammingVerdict@70"}),
                           {},
                           Join({Choice, MainPass}),
                           {Heading, PressFlash, Sent, Resetting, Complete}},
                      // Before the country check: nothing reaches the modem.
                      Path{"DamagedPackage",
                           With(BootAndMain(), {"CheckPackageIntegrity@21"}),
                           {},
                           Join({Choice, {99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"PortForCountryCheckWillNotOpen",
                           With({}, {"CheckCountry@21"}),
                           {},
                           Join({Choice, {99}}),
                           {Heading, PressFlash, Complete}},
                      Path{"CountryRejectedEndsTheProgram",
                           With({}, {"CountryRejected@21"}),
                           {},
                           Choice,
                           {Heading, PressFlash}},
                      Path{"DamagedCodeSkipsTheCountryCheck",
                           With(Scenario{.damaged = {2}}, {"CountryRejected@21"}),
                           {},
                           Join({Choice, MainPass}),
                           {Heading, PressFlash, Sent, Resetting, Complete}},
                      Path{"DebugNoModem",
                           Scenario{.modems = {}},
                           {"/ud"},
                           {0, 1, 2, 3, 4, 5, 99},
                           {Heading, DebugActive, NoModems, EnsureInstalled, Complete}},
                      Path{"DebugBootAndMain",
                           BootAndMain(),
                           {"/ud"},
                           Join({Choice, BootPass, MainPass}),
                           {Heading, DebugActive, PressFlash, FlashingBoot, Sent, FlashingMain,
                            Sent, Rewriting, Resetting, Complete}},
                      Path{"DebugBadBootVerdict",
                           With(BootAndMain(), {"AwaitProgrammingVerdict@40"}),
                           {"/ud"},
                           Join({Choice, {22, 24, 25, 30, 40, 95, 99}}),
                           {Heading, DebugActive, PressFlash, FlashingBoot, Sent, Failure,
                            Complete}}),
    [](const ::testing::TestParamInfo<Path>& info) { return info.param.name; });

// A rejected country terminates the event loop, and RejectUtility() is the last operation called,
// so nothing is flashed.
TEST(StepMachine, CountryRejectionEndsTheProgramWithoutFlashing) {
  Harness h(With({}, {"CountryRejected@21"}));
  h.RunUpgrade();
  EXPECT_TRUE(h.loop.Terminated());
  EXPECT_EQ(h.Operations().Calls().back(), "RejectUtility()");
}

struct CallsCase {
  std::string name;
  Scenario scenario;
  std::vector<std::string> parameters;
  // Expected calls, with every ProbePort call removed first.
  std::vector<std::string> calls;  // from the first call of step 0 on, discovery left out
};

class StepMachineCalls : public ::testing::TestWithParam<CallsCase> {};

TEST_P(StepMachineCalls, CallTheOperationsInOrder) {
  const CallsCase& c = GetParam();
  Harness h(c.scenario, c.parameters);
  h.RunUpgrade();
  // erase_if removes discovery's ProbePort calls, which are interleaved with step 0's calls, so
  // the expected lists need not follow the probing.
  std::vector<std::string> calls = h.Operations().Calls();
  std::erase_if(calls, [](const std::string& call) { return call.starts_with("ProbePort"); });
  EXPECT_EQ(calls, c.calls);
}

// Start-up deletes temporary files both before reading the package and after the 500 ms pause.
const std::vector<std::string> StartUpCalls = {
    "DeleteTemporaryFiles()", "ReadPackageTrailer()", "DecodePackageTrailer()",
    "ApplyPackageSettings()", "Pause(500)",           "DeleteTemporaryFiles()"};

// Concatenates the pieces in order into one expected call list.
std::vector<std::string> Calls(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> joined;
  for (const auto& part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// The main pass waits 5000 for the verdict where the boot pass waits 1000, and it ends by
// rewriting the NVRAM templates.
const std::vector<std::string> MainPassCalls = {"ExtractMainArchive()",
                                                "ExpandMainArchive()",
                                                "EnterFlashMode()",
                                                "CheckMainProduct()",
                                                "EnterProgramming()",
                                                "StartHexTransfer()",
                                                "AwaitProgrammingVerdict(5000)",
                                                "RewriteNvramTemplates()"};

// CheckPackageIntegrity's two arguments follow which images the package holds. Boot and main give
// (1,1), main only (0,1), and BootOnly, with mainLength 0, gives (1,0). Debug mode adds
// LogPackageInfo() before the pause, and damaged code drops CheckCountry(). A boot image for
// another product is followed by a pause, the ATGM command and a longer pause instead of
// EnterProgramming, and then the main pass.
INSTANTIATE_TEST_SUITE_P(
    Operations, StepMachineCalls,
    ::testing::Values(
        CallsCase{
            "MainOnly",
            {},
            {},
            Calls({StartUpCalls, {"CheckPackageIntegrity(0,1)", "CheckCountry()"}, MainPassCalls})},
        CallsCase{
            "DebugDumpsThePackage",
            {},
            {"/ud"},
            Calls({{"DeleteTemporaryFiles()", "ReadPackageTrailer()", "DecodePackageTrailer()",
                    "ApplyPackageSettings()", "LogPackageInfo()", "Pause(500)",
                    "DeleteTemporaryFiles()", "CheckPackageIntegrity(0,1)", "CheckCountry()"},
                   MainPassCalls})},
        CallsCase{"DamagedCode",
                  Scenario{.damaged = {2}},
                  {},
                  Calls({StartUpCalls, {"CheckPackageIntegrity(0,1)"}, MainPassCalls})},
        CallsCase{"DamagedPackage",
                  With(BootAndMain(), {"CheckPackageIntegrity@21"}),
                  {},
                  Calls({StartUpCalls, {"CheckPackageIntegrity(1,1)"}})},
        CallsCase{"BootOnly",
                  Scenario{.bootLength = 9387, .mainLength = 0, .bootModel = "xx518200"},
                  {},
                  Calls({StartUpCalls,
                         {"CheckPackageIntegrity(1,0)", "CheckCountry()", "ExtractBootArchive()",
                          "ExpandBootArchive()", "EnterFlashMode()", "CheckBootProduct()",
                          "EnterProgramming()", "StartHexTransfer()",
                          "AwaitProgrammingVerdict(1000)", "Pause(1000)"}})},
        CallsCase{"BootPass",
                  BootAndMain(),
                  {},
                  Calls({StartUpCalls,
                         {"CheckPackageIntegrity(1,1)", "CheckCountry()", "ExtractBootArchive()",
                          "ExpandBootArchive()", "EnterFlashMode()", "CheckBootProduct()",
                          "EnterProgramming()", "StartHexTransfer()",
                          "AwaitProgrammingVerdict(1000)", "Pause(1000)"},
                         MainPassCalls})},
        CallsCase{"BootImageForAnotherProduct",
                  With(BootAndMain(), {"CheckBootProduct@25"}),
                  {},
                  Calls({StartUpCalls,
                         {"CheckPackageIntegrity(1,1)", "CheckCountry()", "ExtractBootArchive()",
                          "ExpandBootArchive()", "EnterFlashMode()", "CheckBootProduct()",
                          "Pause(500)", "SendCommand(ATGM\r)", "Pause(2000)"},
                         MainPassCalls})}),
    [](const ::testing::TestParamInfo<CallsCase>& info) { return info.param.name; });

// The product name holds the single byte 0xC9, and the heading must show it as the character
// U+00C9.
TEST(StepMachine, HeadingShowsTheProductNameOfThePackage) {
  Harness h(Scenario{.productName = "Tessary \xC9lan"});
  h.Start();
  h.Settle();
  EXPECT_EQ(h.Log().front(), "Tessary \u00C9lan flash utility initialized...");
}

// With modems on ports 1 and 3, ticking CheckBox1 before FLASH! makes port 1 the port that is
// flashed.
TEST(StepMachine, FlashesTheTickedPort) {
  Harness h(Scenario{.modems = {1, 3}});
  h.Start();
  h.Settle();
  h.Form1().CheckBox1.Click();
  h.Form1().Button2.Click();
  h.Settle();
  EXPECT_EQ(h.Form1().SelectedPortRef(), 1);
  EXPECT_EQ(h.Log().back(), Complete);
}

// Each step number outside the graph is forced into the state, and the loop runs until three steps
// are recorded or ten seconds pass. The step must stay put, the timer must stay on and no
// operation may be called.
TEST(StepMachine, StepsOutsideTheGraphDoNothing) {
  for (const std::uint16_t step : {6, 23, 98, 100, 65535}) {
    Harness h;
    h.State().step.CurrentStep = step;
    h.loop.RunUntil([&] { return h.steps.size() == 3; }, 10 * Second);
    EXPECT_EQ(h.State().step.CurrentStep, step);
    EXPECT_TRUE(h.Form1().Timer1.Enabled());
    EXPECT_TRUE(h.Operations().Calls().empty());
  }
}

}  // namespace
}  // namespace app::testing
