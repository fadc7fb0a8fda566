#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "upgrade_fixture.h"

// The utility as a script sees it: its options, what it leaves on standard error and in its
// --log file, and its exit status, on modems served on pseudo-terminals.
namespace realtime {
namespace {

const std::string NoPackage =
    "This program carries no firmware package; build one with tessary-pack.";

class UtilityCommandLine : public RealTimeUpgrade {
 protected:
  // The environment of a run without any display: the simulated modem stays COM1.
  std::map<std::string, std::string> NoDisplay() const {
    return {{"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"QT_QPA_PLATFORM", ""},
            {"TESSARY_COM1", ComLink(1)},
            {"TESSARY_DRIVE_C", (dir_ / "drive-c").string()}};
  }

  // What the modem on COM n has been sent so far.
  std::string SentTo(int com) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return ReadFile(CommandLog(com));
  }
};

TEST_F(UtilityCommandLine, HelpVersionAndWrongUsageTouchNoPortAndNeedNoDisplay) {
  StartModem(1, {});
  const Completed help = RunToEnd({TESSARY_FLASH, "--help"}, NoDisplay());
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"--list-ports", "--port", "--log", "--debug", "/ud", "Exit status"}) {
    EXPECT_NE(help.output.find(text), std::string::npos) << text;
  }
  const Completed version = RunToEnd({TESSARY_FLASH, "/ud", "--version"}, NoDisplay());
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(
      std::regex_match(version.output, std::regex("tessary-flash [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.output;

  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--flash-everything"}, {"--port", "COM7=/dev/ttyS0"}}) {
    std::vector<std::string> argv{TESSARY_FLASH};
    argv.insert(argv.end(), wrong.begin(), wrong.end());
    const Completed run = RunToEnd(argv, NoDisplay());
    EXPECT_EQ(run.status, 2) << wrong[0];
    EXPECT_NE(run.errors.find("--help"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
  }
  EXPECT_EQ(SentTo(1), "") << "the modem on COM1 was spoken to";
}

TEST_F(UtilityCommandLine, ListPortsShowsTheMappingAndOpensNothing) {
  StartModem(1, {});
  const Completed list =
      RunToEnd({TESSARY_FLASH, "--list-ports", "--port", "COM3=" + ComLink(1)}, NoDisplay());
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.output.find("COM1 = " + ComLink(1) + " (set by TESSARY_COM1)"), std::string::npos)
      << list.output;
  EXPECT_NE(list.output.find("COM3 = " + ComLink(1) + " (set by --port)"), std::string::npos)
      << list.output;
  EXPECT_EQ(SentTo(1), "");
}

TEST_F(UtilityCommandLine, TheBareExecutableSaysSoBeforeAnyPort) {
  StartModem(1, {});
  const Completed headless = RunToEnd({TESSARY_FLASH}, NoDisplay());
  EXPECT_EQ(headless.status, 3);
  EXPECT_NE(headless.errors.find(NoPackage + "\n"), std::string::npos) << headless.errors;

  // With a window: the box shows; a stop signal closes it as Exit would.
  StartUtility(TESSARY_FLASH, {"--log", (dir_ / "run.log").string()},
               {{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_TRUE(WaitForError(NoPackage, seconds(30))) << Diagnostics();
  utility_->Signal(SIGTERM);
  EXPECT_EQ(utility_->Wait(seconds(20)), 3) << Diagnostics();
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
  const std::string log = ReadFile(dir_ / "run.log");
  EXPECT_NE(log.find("box: " + NoPackage), std::string::npos) << log;
  EXPECT_NE(log.find("exit: 3 "), std::string::npos) << log;
  EXPECT_EQ(SentTo(1), "");
}

TEST_F(UtilityCommandLine, APackagedUtilityWithoutADisplaySaysSo) {
  StartModem(1, {});
  const Completed run =
      RunToEnd({PackMainOnly(IntelHex(RandomBytes(1000, 5), 0x10000))}, NoDisplay());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("no display"), std::string::npos) << run.errors;
  EXPECT_EQ(SentTo(1), "");
}

// A failed upgrade ends with 1; the --log file has every log line, the mapping and the outcome,
// each time-stamped.
TEST_F(UtilityCommandLine, AFailedUpgradeIsStatusOneAndTheLogFileTellsAll) {
  StartModem(2, {"--programming", "refuse"});
  const std::string logFile = (dir_ / "run.log").string();
  StartUtility(PackMainOnly(IntelHex(RandomBytes(8000, 5), 0x10000)), {"--log", logFile});
  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressKeys("alt+f");
  ASSERT_TRUE(WaitForLine("Complete.", seconds(60))) << Diagnostics();
  PressKeys("alt+q");
  EXPECT_EQ(utility_->Wait(seconds(20)), 1) << Diagnostics();

  const std::string log = ReadFile(logFile);
  const std::string stamp = "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z ";
  for (const std::string& line :
       {"note: COM2 = " + ComLink(2) + " \\(set by TESSARY_COM2\\)",
        std::string("log: Complete\\."), std::string("exit: 1 the last upgrade failed")}) {
    EXPECT_TRUE(std::regex_search(log, std::regex("(^|\n)" + stamp + line + "\n"))) << line << "\n"
                                                                                    << log;
  }
  // Every line of standard output is in the file.
  for (const std::string& line : LogLines())
    EXPECT_NE(log.find("log: " + line + "\n"), std::string::npos) << line;
}

TEST_F(UtilityCommandLine, AModemThePackageRefusesIsStatusThree) {
  // Approved for US/Canada and Japan; the modem is German.
  StartModem(2, {"--country", "16"});
  StartUtility(PackMainOnly(IntelHex(RandomBytes(1000, 5), 0x10000), {"--country", "1"}));
  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressKeys("alt+f");
  ASSERT_TRUE(WaitForError("Incorrect flash utility for modem.", seconds(60))) << Diagnostics();
  PressKeys("Return", "Error");
  EXPECT_EQ(utility_->Wait(seconds(20)), 3) << Diagnostics();
}

// The first signal is held and reported; the second interrupts: the port closed, the temporary
// files gone, status 5.
TEST_F(UtilityCommandLine, TwoSignalsDuringTheTransferInterruptIt) {
  StartModem(2, {});
  StartUtility(PackMainOnly(IntelHex(RandomBytes(40'000, 5), 0x10000)));
  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressKeys("alt+f");
  ASSERT_TRUE(WaitForLine("Programming FLASHROM on COM2.", seconds(60))) << Diagnostics();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  utility_->Signal(SIGTERM);
  ASSERT_TRUE(WaitForError("SIGTERM held", seconds(10))) << Diagnostics();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(utility_->Running());
  utility_->Signal(SIGINT);
  EXPECT_EQ(utility_->Wait(seconds(20)), 5) << Diagnostics();
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Complete."), lines.end());
  EXPECT_TRUE(fs::is_empty(dir_ / "drive-c"));
}

}  // namespace
}  // namespace realtime
