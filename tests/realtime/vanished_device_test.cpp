#include "upgrade_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace realtime {
namespace {

struct Vanishing {
  const char* name;
  const char* dropAfter;  // bytes of HEX data the modem takes before it goes
};

class VanishedDevice : public RealTimeUpgrade, public ::testing::WithParamInterface<Vanishing> {};

// The modem vanishes as an unplugged adapter does: the transfer is reported as incomplete,
// whether it was running or had not sent a byte yet, and the upgrade still ends.
TEST_P(VanishedDevice, EndsTheTransferWithAnErrorAndTheUpgradeWithComplete) {
  const std::string mainHex = IntelHex(RandomBytes(12'000, 9), 0x10000);
  StartModem(2, {"--drop-line-after", GetParam().dropAfter});
  StartUtility(PackMainOnly(mainHex));

  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressKeys("alt+f");
  ASSERT_TRUE(WaitForLine("Complete.", seconds(60))) << Diagnostics();
  const auto lines = LogLines();
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("Programming FLASHROM on COM2.")) << Diagnostics();
  EXPECT_TRUE(has("Flash file upload did not complete successfully.")) << Diagnostics();
  EXPECT_FALSE(has("Flash file upload sent successfully.")) << Diagnostics();
  EXPECT_EQ(ReadFile(Capture(2)).size(), std::stoul(GetParam().dropAfter));

  // The modem never said its new code starts: the upgrade failed.
  PressKeys("alt+q");
  EXPECT_EQ(utility_->Wait(seconds(20)), 1) << Diagnostics();
}

INSTANTIATE_TEST_SUITE_P(Cases, VanishedDevice,
                         ::testing::Values(Vanishing{"DuringTheTransfer", "8000"},
                                           Vanishing{"BeforeTheFirstByte", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace realtime
