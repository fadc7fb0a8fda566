/*
 * Runs a packaged utility with no window and checks what each run ends with. Each test packages a
 * utility, starts an UpgradeRun with a HeadlessPlay, adds simulated modems on COM numbers, then
 * calls Run and compares the exit status, log, images received, standard error and leftover files.
 * The parameterised table pairs a modem layout and flash port with the expected outcome. The
 * single tests cover the alert timing on a rejection, the progress text in plain and in-place
 * form, and a stop signal before any flash.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenario/upgrade_rig.h"
#include "tests/support/flash_log.h"
#include "tests/support/intel_hex_writer.h"
#include "tests/support/join.h"
#include "tests/support/sample_data.h"
#include "tests/support/time_constants.h"

// Runs without a window on the virtual backend: the program plays the user on the same
// window model, with real package operations and simulated modems.
namespace scenario {
namespace {

using Lines = std::vector<std::string>;
using platform::StopSignal;
using testing_support::IntelHex;
using testing_support::Join;
using testing_support::MainImageFlashLog;
using testing_support::RandomBytes;
using testing_support::Second;

// Shared by every row. A modem counts as flashed only when its last received image equals this
// text byte for byte.
const std::string MainHex = IntelHex(RandomBytes(6000, 7), 0x10000);
// The default trailer for the table. A row that needs other options, such as ARefusedModem,
// replaces the whole list.
const Lines ForUsCanada = {"--product", "Tessary 336", "--main-model",
                           "xx518200",  "--country",   "0"};
// The table shows this line when discovery finds one modem. With two modems the log shows the
// "Ensure that the correct modem is selected" line instead.
const std::string Prompt =
    "Press the FLASH! button to begin flashing the currently selected modem.";

// One table row: the modems by COM number, the port HeadlessPlay is given, and everything the run
// must end with.
struct HeadlessCase {
  const char* name;
  std::map<std::uint8_t, sim::ModemOptions> modems = {};
  // The rows leave this at 0 when the program picks the port itself. With COM2 and COM4 present,
  // that pick is COM4.
  std::uint8_t flashPort = 0;
  Lines trailerOptions = ForUsCanada;
  // The table pairs 0 with a completed flash, 1 with refused programming, 3 with a rejected modem
  // and 4 with no modem on the chosen port.
  int status = 0;
  Lines log = {};
  std::vector<std::uint8_t> flashed = {};  // the modems that received the image
  // When empty, this is not checked. Otherwise it must be followed by a newline, so it has to end
  // a line.
  std::string errors = {};                 // a line of standard error
  // No row sets this, so every run must leave the work folder and drive C: empty.
  Lines filesLeft = {};
};

// Lets googletest print a row by its name instead of as raw struct bytes.
void PrintTo(const HeadlessCase& row, std::ostream* os) {
  *os << row.name;
}

class HeadlessRun : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessRun, PlaysTheUserAndEndsWithTheStatus) {
  const HeadlessCase& row = GetParam();
  // A new package per row, so FilesLeft sees only this run's leftovers.
  PackagedUtility utility({.mainHex = MainHex, .trailerOptions = row.trailerOptions});
  std::ostringstream progress;
  // Progress goes to a local stream that this test never inspects.
  UpgradeRun run(utility.File(), {},
                 app::HeadlessPlay{.flashPort = row.flashPort, .progress = &progress});
  // Keeps each modem's reference by COM so the images can be examined after Run.
  std::map<std::uint8_t, const sim::SimulatedModem*> modems;
  for (const auto& [com, options] : row.modems)
    modems[com] = &run.Ports().AddModem(com, options);

  // Standard error is printed with a wrong status to show why the run ended.
  EXPECT_EQ(run.Run(), row.status) << run.Errors();
  EXPECT_EQ(run.Log(), row.log);
  for (const auto& [com, modem] : modems) {
    // A COM is expected to be flashed only if the row lists it.
    const bool flashed =
        std::find(row.flashed.begin(), row.flashed.end(), com) != row.flashed.end();
    // An empty image list means not flashed. Otherwise only the last image counts, so an earlier
    // cut transfer does not decide.
    EXPECT_EQ(!modem->Images().empty() && modem->Images().back().hexBytes == MainHex, flashed)
        << "COM" << int(com);
  }
  if (!row.errors.empty()) {
    // Appending a newline to the search text requires the expected text to end a line, not merely
    // appear inside one.
    EXPECT_NE(run.Errors().find(row.errors + "\n"), std::string::npos) << run.Errors();
  }
  EXPECT_EQ(utility.FilesLeft(), row.filesLeft);
}

// The countryIndex is given as it stands. With a trailer carrying a second --country 1, the run
// ends with status 3.
const sim::ModemOptions German = {.countryIndex = 16};

// Each row becomes its own test, named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessRun,
    ::testing::Values(
        HeadlessCase{.name = "OneModemAsInAWindow",
                     .modems = {{2, {}}},
                     .log = Join({{"Tessary 336 flash utility initialized...",
                                   "Device present on COM2.", Prompt},
                                  MainImageFlashLog(2)}),
                     .flashed = {2}},
        HeadlessCase{.name = "TheBoxDiscoveryTicked",
                     .modems = {{2, {}}, {4, {}}},
                     .log = Join({{"Tessary 336 flash utility initialized...",
                                   "Device present on COM2.", "Device present on COM4.",
                                   "Ensure that the correct modem is selected, and press the "
                                   "FLASH! button."},
                                  MainImageFlashLog(4)}),
                     .flashed = {4}},
        HeadlessCase{.name = "TheComOfFlash",
                     .modems = {{3, {}}, {4, {}}},
                     .flashPort = 3,
                     .log = Join({{"Tessary 336 flash utility initialized...",
                                   "Device present on COM3.", "Device present on COM4.",
                                   "Ensure that the correct modem is selected, and press the "
                                   "FLASH! button."},
                                  MainImageFlashLog(3)}),
                     .flashed = {3}},
        HeadlessCase{
            .name = "NoModemAnywhere",
            .status = 4,
            .log = {"Tessary 336 flash utility initialized...", "No modems found to FLASH.",
                    "Ensure that you have your modem installed and press the \"Start "
                    "Over\" button.",
                    "Complete."},
            .errors = "tessary-flash: no modem to flash."},
        HeadlessCase{
            .name = "NoModemOnTheComOfFlash",
            .modems = {{2, {}}},
            .flashPort = 3,
            .status = 4,
            .log = {"Tessary 336 flash utility initialized...", "Device present on COM2.", Prompt},
            .errors = "tessary-flash: no modem to flash on COM3."},
        HeadlessCase{
            .name = "ARefusedModem",
            .modems = {{2, German}},
            .trailerOptions = Join({ForUsCanada, {"--country", "1"}}),
            .status = 3,
            .log = {"Tessary 336 flash utility initialized...", "Device present on COM2.", Prompt},
            .errors = "Incorrect flash utility for modem."},
        HeadlessCase{.name = "AFailedUpgrade",
                     .modems = {{2, {.programming = sim::ProgrammingAnswer::Refuse}}},
                     .status = 1,
                     .log = {"Tessary 336 flash utility initialized...", "Device present on COM2.",
                             Prompt, "Flash data integrity check passed..  (2)",
                             "Entering FLASH mode on COM2.", "Modem needs flash update #1..  (2)",
                             "Modem does not support FLASH capability.", "Complete."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The alert goes with the rejection's box, and the box waits until it has played.
TEST(HeadlessRejection, TheAlertPlaysBeforeTheBoxIsAnswered) {
  // The same trailer and modem as the ARefusedModem row, which ends in a rejection.
  PackagedUtility utility(
      {.mainHex = MainHex, .trailerOptions = Join({ForUsCanada, {"--country", "1"}})});
  UpgradeRun run(utility.File(), {}, app::HeadlessPlay{});
  run.Ports().AddModem(2, German);
  platform::VirtualEventLoop::Micros boxUp = 0;
  // Records the virtual time at which the rejection box appears, for the wait check below.
  run.User().WhenModal([&](platform::Form&) { boxUp = run.Loop().Now(); });
  EXPECT_EQ(run.Run(), 3);
  // Exactly one alert must have played during the run.
  ASSERT_EQ(run.Sound().Playbacks().size(), 1u);
  // A recorded sound never ends by itself: the box takes its answer after the longest alert.
  EXPECT_GE(run.Loop().Now() - boxUp, 10 * Second);
}

// Plain lines for every tenth of the transfer; on a terminal one line redrawn in place that
// ends before the next log line.
TEST(HeadlessProgress, ShowsTheTransferOnStandardError) {
  // 40,000 bytes make the transfer long enough to produce at least five distinct tenths of
  // progress.
  const std::string bigHex = IntelHex(RandomBytes(40'000, 3), 0x10000);
  // Each mode gets its own package and run, so nothing carries over between the two passes.
  for (const bool inPlace : {false, true}) {
    PackagedUtility utility({.mainHex = bigHex, .trailerOptions = ForUsCanada});
    std::ostringstream progress;
    UpgradeRun run(utility.File(), {},
                   app::HeadlessPlay{.progress = &progress, .progressInPlace = inPlace});
    run.Ports().AddModem(2);
    ASSERT_EQ(run.Run(), 0);
    const std::string shown = progress.str();
    const std::string total = std::to_string(bigHex.size());
    // The total is the HEX text's length. For example, with N = bigHex.size() the final update
    // reads "image 1/1: N of N bytes (100%), ".
    const std::string last = "image 1/1: " + total + " of " + total + " bytes (100%), ";
    ASSERT_NE(shown.find(last), std::string::npos) << shown;
    // Both modes must end with a newline so the next log line starts fresh.
    EXPECT_EQ(shown.back(), '\n') << shown;
    if (inPlace) {
      // In place, the output starts with a carriage return, and the ANSI sequence ESC [K erases
      // what a longer earlier update left on the line.
      EXPECT_EQ(shown.front(), '\r');
      EXPECT_NE(shown.find("\x1b[K"), std::string::npos);
      continue;
    }
    std::istringstream lines(shown);
    std::vector<int> percents;
    for (std::string line; std::getline(lines, line);) {
      // The marker " bytes (" is 8 characters long, so stoi starts at the digits and stops at '%'.
      const std::size_t open = line.find(" bytes (");
      ASSERT_NE(open, std::string::npos) << line;
      percents.push_back(std::stoi(line.substr(open + 8)));
    }
    // At least five lines, so a single 100% line cannot pass.
    ASSERT_GE(percents.size(), 5u) << shown;
    // Each line must fall in a later tenth than the one before. For example, 12 then 19 fails
    // because both are tenth 1, while 19 then 20 passes.
    for (std::size_t i = 1; i < percents.size(); ++i)
      EXPECT_GT(percents[i] / 10, percents[i - 1] / 10) << shown;
  }
}

// A stop signal before the flash ends the run: the work was not done.
TEST(HeadlessStop, ASignalBeforeTheFlashStopsTheRun) {
  PackagedUtility utility({.mainHex = MainHex, .trailerOptions = ForUsCanada});
  UpgradeRun run(utility.File(), {}, app::HeadlessPlay{});
  const sim::SimulatedModem& modem = run.Ports().AddModem(2);
  // The signal is sent at one second of virtual time, which this test expects to come before any
  // transfer.
  run.User().At(Second, [&] { run.StopSignals().Send(StopSignal::Terminate); });
  // Status 5 is expected. The modem receives nothing and the sandbox is left empty.
  EXPECT_EQ(run.Run(), 5);
  EXPECT_TRUE(modem.Images().empty());
  EXPECT_EQ(utility.FilesLeft(), Lines{});
}

}  // namespace
}  // namespace scenario
