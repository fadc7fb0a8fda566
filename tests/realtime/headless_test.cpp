#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/flash_log.h"
#include "upgrade_fixture.h"

// Runs without a window over pseudo-terminals: the program plays the user, standard output
// carries the event log, and --flash all runs one such program per device.
namespace realtime {
namespace {

using Lines = std::vector<std::string>;
using testing_support::MainImageFlashLog;

const std::string MainHex = IntelHex(RandomBytes(4000, 5), 0x10000);

Lines SplitLines(const std::string& text) {
  std::istringstream in(text);
  Lines lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class Headless : public RealTimeUpgrade {
 protected:
  // No display at all; the simulated modems' links as COM1..COM4.
  std::map<std::string, std::string> Environment() const {
    std::map<std::string, std::string> environment{{"DISPLAY", ""},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"QT_QPA_PLATFORM", ""},
                                                   {"TESSARY_DRIVE_C", (dir_ / "drive-c").string()},
                                                   {"TMPDIR", (dir_ / "tmp").string()}};
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    environment["LSAN_OPTIONS"] =
        std::string(leakOptions ? leakOptions : "") + ":suppressions=" TESSARY_QT_LSAN_SUPPRESSIONS;
    for (int com = 1; com <= 4; ++com)
      environment["TESSARY_COM" + std::to_string(com)] = ComLink(com);
    fs::create_directories(dir_ / "tmp");
    return environment;
  }

  Completed RunHeadless(const std::string& packaged, std::vector<std::string> options) {
    options.insert(options.begin(), {packaged, "--headless"});
    return RunToEnd(options, Environment());
  }

  // Starts a headless run that the test follows through its files.
  void StartHeadless(const std::string& packaged, std::vector<std::string> options) {
    options.insert(options.begin(), {packaged, "--headless"});
    ChildProcess::Options childOptions;
    childOptions.environment = Environment();
    childOptions.stdoutPath = (dir_ / "flash.out").string();
    childOptions.stderrPath = (dir_ / "flash.err").string();
    utility_ = std::make_unique<ChildProcess>(options, childOptions);
  }
};

// The same modem flashed from a window and then without one: the same log, line for line.
TEST_F(Headless, OneModemLogsExactlyAsAWindowRun) {
  StartModem(2, {});
  const std::string packaged = PackMainOnly(MainHex);
  StartUtility(packaged);
  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressKeys("alt+f");
  ASSERT_TRUE(WaitForLine("Complete.", seconds(60))) << Diagnostics();
  PressKeys("alt+q");
  ASSERT_EQ(utility_->Wait(seconds(20)), 0) << Diagnostics();
  const Lines windowLog = LogLines();

  const Completed headless = RunHeadless(packaged, {});
  EXPECT_EQ(headless.status, 0) << headless.errors;
  EXPECT_EQ(SplitLines(headless.output), windowLog) << headless.errors;
  // Progress, not on a terminal: plain lines, the last at 100 %.
  const std::string total = std::to_string(MainHex.size());
  EXPECT_NE(headless.errors.find("image 1/1: " + total + " of " + total + " bytes (100%)"),
            std::string::npos)
      << headless.errors;
  EXPECT_TRUE(ReadFile(Capture(2)) == MainHex + MainHex) << "the modem missed an image";
}

TEST_F(Headless, FlashComThreeAmongTwoModems) {
  StartModem(3, {});
  StartModem(4, {});
  const Completed run = RunHeadless(PackMainOnly(MainHex), {"--flash", "COM3"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines log = SplitLines(run.output);
  const Lines flashing = MainImageFlashLog(3);
  ASSERT_GE(log.size(), flashing.size());
  EXPECT_EQ(Lines(log.end() - flashing.size(), log.end()), flashing) << run.output;
  EXPECT_TRUE(ReadFile(Capture(3)) == MainHex);
  EXPECT_EQ(ReadFile(Capture(4)), "");
}

TEST_F(Headless, NoModemIsStatusFour) {
  const Completed run = RunHeadless(PackMainOnly(MainHex), {});
  EXPECT_EQ(run.status, 4) << run.errors;
  EXPECT_EQ(SplitLines(run.output).back(), "Complete.");
  EXPECT_NE(run.errors.find("tessary-flash: no modem to flash.\n"), std::string::npos)
      << run.errors;
}

// The box's text goes to standard error, its answer is OK, and the run ends as refused.
TEST_F(Headless, ARefusedModemIsStatusThree) {
  StartModem(2, {"--country", "16"});
  const Completed run = RunHeadless(PackMainOnly(MainHex, {"--country", "1"}), {});
  EXPECT_EQ(run.status, 3) << run.errors;
  EXPECT_NE(run.errors.find("Incorrect flash utility for modem.\n"), std::string::npos)
      << run.errors;
  EXPECT_FALSE(Has(SplitLines(run.output), "Complete.")) << run.output;
  EXPECT_EQ(ReadFile(Capture(2)), "");
}

class FlashAll : public Headless {
 protected:
  // Five devices: COM1..COM4 by the environment, a fifth by --port; COM4's device has no
  // modem, the fifth refuses to be programmed.
  void StartFiveDevices(const std::vector<std::string>& options = {}) {
    for (int com = 1; com <= 5; ++com) {
      std::vector<std::string> simOptions = options;
      if (com == 4) simOptions.push_back("--silent");
      if (com == 5) simOptions.insert(simOptions.end(), {"--programming", "refuse"});
      StartModem(com, simOptions);
    }
  }
  std::vector<std::string> Arguments() const {
    return {"--flash", "all", "--port", ComLink(5), "--log", (dir_ / "all.log").string()};
  }
};

TEST_F(FlashAll, FiveDevicesAtOnceTheFailingOnesStatusWins) {
  StartFiveDevices();
  const Completed run = RunHeadless(PackMainOnly(MainHex), Arguments());
  EXPECT_EQ(run.status, 1) << run.errors;

  // Every line is whole: a device's name, then a line its own run logs, in its order.
  const std::regex prefixed("(COM[1-4]|com5): (.*)");
  std::map<std::string, Lines> byDevice;
  for (const std::string& line : SplitLines(run.output)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, prefixed)) << line;
    byDevice[match[1]].push_back(match[2]);
  }
  const Lines found = {"Tessary 336 flash utility initialized...", "Device present on COM1.",
                       FlashPrompt};
  for (const char* device : {"COM1", "COM2", "COM3"}) {
    Lines expected = found;
    const Lines flashing = MainImageFlashLog(1);
    expected.insert(expected.end(), flashing.begin(), flashing.end());
    EXPECT_EQ(byDevice[device], expected) << device;
  }
  EXPECT_EQ(byDevice["COM4"].back(), "Complete.");
  EXPECT_TRUE(Has(byDevice["COM4"], "No modems found to FLASH."));
  EXPECT_TRUE(Has(byDevice["com5"], "Modem does not support FLASH capability."));

  for (int com = 1; com <= 3; ++com)
    EXPECT_TRUE(ReadFile(Capture(com)) == MainHex) << "COM" << com << " misses its image";
  EXPECT_EQ(ReadFile(Capture(4)), "");
  EXPECT_EQ(ReadFile(Capture(5)), "");

  // The summary, the quiet run without a modem, a log per device and no folder left behind.
  for (const std::string& row : {"COM1 +" + ComLink(1) + " +upgraded +[0-9.]+ s",
                                 "COM4 +" + ComLink(4) + " +no modem +[0-9.]+ s",
                                 "com5 +" + ComLink(5) + " +failed +[0-9.]+ s"}) {
    EXPECT_TRUE(std::regex_search(run.errors, std::regex("\n  " + row + "\n"))) << row << "\n"
                                                                                << run.errors;
  }
  EXPECT_EQ(run.errors.find("no modem to flash"), std::string::npos) << run.errors;
  for (const char* device : {"COM1", "COM2", "COM3", "COM4", "com5"}) {
    const std::string log = ReadFile(dir_ / ("all." + std::string(device) + ".log"));
    EXPECT_NE(log.find("log: Complete."), std::string::npos) << device;
  }
  EXPECT_NE(ReadFile(dir_ / "all.log").find("exit: 1 "), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// A signal reaches every run: held where a flash is under way and reported, ended by the second.
TEST_F(FlashAll, TwoSignalsDuringTheTransfersInterruptEveryRun) {
  const std::string bigHex = IntelHex(RandomBytes(40'000, 5), 0x10000);
  for (int com = 1; com <= 3; ++com)
    StartModem(com, {});
  StartHeadless(PackMainOnly(bigHex), {"--flash", "all"});
  for (const char* device : {"COM1", "COM2", "COM3"}) {
    ASSERT_TRUE(WaitForLine(std::string(device) + ": Programming FLASHROM on COM1.", seconds(60)))
        << Diagnostics();
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  utility_->Signal(SIGTERM);
  for (const char* device : {"COM1", "COM2", "COM3"})
    ASSERT_TRUE(WaitForError(std::string(device) + ": SIGTERM held", seconds(10))) << Diagnostics();
  EXPECT_TRUE(utility_->Running());
  utility_->Signal(SIGINT);
  EXPECT_EQ(utility_->Wait(seconds(30)), 5) << Diagnostics();
  EXPECT_FALSE(Has(LogLines(), "COM1: Complete.")) << Diagnostics();
  for (int com = 1; com <= 3; ++com)
    EXPECT_LT(ReadFile(Capture(com)).size(), bigHex.size());
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

}  // namespace
}  // namespace realtime
