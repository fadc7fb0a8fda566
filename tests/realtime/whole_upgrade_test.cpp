/*
 * Runs a whole main-image upgrade against simulated modems on chosen COM ports: the packaged
 * utility is started, FLASH! is pressed at the prompt, and once "Complete." appears the test
 * checks the full log, the exit status, the bytes the COM2 modem captured and the AT commands it
 * logged. Each parameter set gives the modems to start and the discovery lines they should
 * produce.
 */
#include "upgrade_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace realtime {
namespace {

struct Upgrade {
  const char* name;
  std::vector<std::pair<int, std::vector<std::string>>> modems;  // COM number, sim options
  // Expected between the start-up line and the prompt, one per probed port in port order.
  std::vector<std::string> discovery;                            // its log lines
};

class MainOnlyUpgrade : public RealTimeUpgrade, public ::testing::WithParamInterface<Upgrade> {};

// Discovery, then FLASH! upgrades the one modem of the product on COM2.
TEST_P(MainOnlyUpgrade, DeliversTheImageAndLogsEveryStep) {
  const std::string mainHex = IntelHex(RandomBytes(12'000, 5), 0x10000);
  for (const auto& [com, options] : GetParam().modems)
    StartModem(com, options);
  StartUtility(PackMainOnly(mainHex));

  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressKeys("alt+f");
  // Waits twice as long as for the prompt, since the transfer and the modem restart come first.
  ASSERT_TRUE(WaitForLine("Complete.", seconds(120))) << Diagnostics();

  std::vector<std::string> expected = {"Tessary 336 flash utility initialized..."};
  expected.insert(expected.end(), GetParam().discovery.begin(), GetParam().discovery.end());
  expected.insert(expected.end(), {
                                      FlashPrompt,
                                      "Flash data integrity check passed..  (2)",
                                      "Entering FLASH mode on COM2.",
                                      "Modem needs flash update #1..  (2)",
                                      "Programming FLASHROM on COM2.",
                                      "Flash file upload sent successfully.",
                                      "Checking modem integrity...",
                                      "Modem responded correctly -- starting modem code.",
                                      "Resetting modem...",
                                      "Complete.",
                                  });
  // Compared as a whole, so any extra, missing or reordered line fails.
  EXPECT_EQ(LogLines(), expected) << Diagnostics();

  PressKeys("alt+q");
  // Status 0 follows only an upgrade whose new code started; the vanished-device runs expect 1.
  EXPECT_EQ(utility_->Wait(seconds(20)), 0) << Diagnostics();

  // Compared with == so that a failure does not print the whole image.
  EXPECT_TRUE(ReadFile(Capture(2)) == mainHex) << "the modem did not receive the image unchanged";
  const std::string commands = ReadFile(CommandLog(2));
  for (const char* command :
       {"ATI3", "ATY14", "ATGBOOT5", "ATI0", "AT{A}", "ATGM", "AT&F1S0=0&W&F2S0=0&W1YZ"}) {
    // The trailing newline requires the command to end a logged line, not merely begin a longer
    // one.
    EXPECT_NE(commands.find(std::string(command) + "\n"), std::string::npos) << command;
  }
  // The COM4 modem must receive no image.
  EXPECT_EQ(ReadFile(Capture(4)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainOnlyUpgrade,
    ::testing::Values(
        // Discovery meets every kind of port.
        Upgrade{
            "DiscoveryOnFourPorts",
            {{2, {}}, {3, {"--silent"}}, {4, {"--product", "Other 2400"}}},
            {"Device present on COM2.", "No device present on COM3.", "Device present on COM4."}},
        // Late answers, progress lines that fill the port, short CTS drops, greetings and
        // rings: the upgrade goes as with a quiet modem.
        Upgrade{"RealisticModem", {{2, {"--realistic"}}}, {"Device present on COM2."}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace realtime
