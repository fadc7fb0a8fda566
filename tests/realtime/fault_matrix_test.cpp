#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "upgrade_fixture.h"

// Rows of the fault matrix again in real time: the packaged utility in its window, simulated
// modems on pseudo-terminals, a second utility as a process of its own.
namespace realtime {
namespace {

constexpr std::size_t TrailerSize = 193;

// The packaged file's main archive promising one byte more than it holds: a damaged image.
void DamageMainImage(const std::string& packaged) {
  std::string bytes = ReadFile(packaged);
  const std::size_t trailer = bytes.size() - TrailerSize;
  std::uint32_t mainLength = 0;
  for (int i = 3; i >= 0; --i)
    mainLength = mainLength << 8 | static_cast<std::uint8_t>(bytes[trailer + 4 + i]);
  const std::size_t promisedSize = trailer - mainLength + 13;  // in the archive's header
  for (std::size_t i = 0; i < 4 && ++bytes[promisedSize + i] == 0; ++i) {
  }
  std::ofstream(packaged, std::ios::binary | std::ios::trunc) << bytes;
}

const std::vector<std::string> IntoProgramming = {
    "Flash data integrity check passed..  (2)", "Entering FLASH mode on COM2.",
    "Modem needs flash update #1..  (2)", "Programming FLASHROM on COM2."};
const std::vector<std::string> GoodEnd = {
    "Flash file upload sent successfully.", "Checking modem integrity...",
    "Modem responded correctly -- starting modem code.", "Resetting modem...", "Complete."};

std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> joined = {"Tessary 336 flash utility initialized...",
                                     "Device present on COM2.", FlashPrompt};
  for (const auto& part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

struct Row {
  const char* name;
  std::string mainHex;
  std::vector<std::string> modemOptions;
  std::function<void(const std::string& packaged)> damage;
  std::vector<std::string> log;
  std::size_t captured;  // bytes of HEX data the modem holds
  int exitStatus;
  bool upgradeReachesTheModem = true;  // the country check and what follows
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

const std::string Hex = IntelHex(RandomBytes(12'000, 13), 0x10000);

// Under load a key can reach the window before Qt has made it active, and is lost: FLASH! is
// pressed again until the upgrade has begun. Once it has, the button is disabled and a late
// press does nothing.
class FlashingUpgrade : public RealTimeUpgrade {
 protected:
  void PressFlash() {
    const std::size_t before = LogLines().size();
    for (int attempt = 0; attempt < 3 && LogLines().size() == before; ++attempt) {
      PressKeys("alt+f");
      for (int i = 0; i < 50 && LogLines().size() == before && utility_->Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
};

class RealTimeFaults : public FlashingUpgrade, public ::testing::WithParamInterface<Row> {};

TEST_P(RealTimeFaults, EndCleanlyWithTheDocumentedStatus) {
  const Row& row = GetParam();
  StartModem(2, row.modemOptions);
  const std::string packaged = PackMainOnly(row.mainHex);
  if (row.damage) row.damage(packaged);
  StartUtility(packaged);
  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressFlash();
  ASSERT_TRUE(WaitForLine("Complete.", seconds(120))) << Diagnostics();
  PressKeys("alt+q");
  EXPECT_EQ(utility_->Wait(seconds(20)), row.exitStatus) << Diagnostics();

  EXPECT_EQ(LogLines(), row.log) << Diagnostics();
  const std::string captured = ReadFile(Capture(2));
  EXPECT_EQ(captured.size(), row.captured);
  EXPECT_TRUE(captured == row.mainHex.substr(0, row.captured)) << "the modem holds other bytes";
  EXPECT_TRUE(fs::is_empty(dir_ / "drive-c")) << "temporary files left";
  const bool countryAsked = ReadFile(CommandLog(2)).find("ATY14\n") != std::string::npos;
  EXPECT_EQ(countryAsked, row.upgradeReachesTheModem);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RealTimeFaults,
    ::testing::Values(
        // Found before a command of the upgrade reaches the modem.
        Row{"DamagedMainImage",
            Hex,
            {},
            DamageMainImage,
            Lines({{"Flash data integrity check failed.  Failure code  -3", "Complete."}}),
            0,
            3,
            false},
        Row{"LineDroppedMidTransfer",
            Hex,
            {"--drop-line-after", "8000"},
            nullptr,
            Lines({IntoProgramming,
                   {"Flash file upload did not complete successfully.",
                    "Checking modem integrity...", "Modem is not responding...",
                    "Resetting modem...", "Complete."}}),
            8000,
            1},
        Row{"ImageEndingInDosEndOfFileMarks",
            Hex + "\x1A\x1A",
            {},
            nullptr,
            Lines({IntoProgramming, GoodEnd}),
            Hex.size() + 2,
            0}),
    [](const auto& info) { return std::string(info.param.name); });

// A second utility started on the same drive C: while the first flashes is refused and ends
// with status 2 before it touches a file or a port; the first one finishes unharmed.
TEST_F(FlashingUpgrade, ASecondInstanceIsRefusedWhileTheFirstFlashes) {
  StartModem(2, {});
  const std::string packaged = PackMainOnly(Hex);
  StartUtility(packaged);
  ASSERT_TRUE(WaitForLine(FlashPrompt, seconds(60))) << Diagnostics();
  PressFlash();
  ASSERT_TRUE(WaitForLine("Programming FLASHROM on COM2.", seconds(60))) << Diagnostics();

  ChildProcess::Options options;
  options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                         {"TESSARY_DRIVE_C", (dir_ / "drive-c").string()},
                         {"TESSARY_COM2", ComLink(2)}};
  options.stdoutPath = (dir_ / "second.out").string();
  options.stderrPath = (dir_ / "second.err").string();
  ChildProcess second({packaged}, options);
  const std::string refusal =
      "Another Tessary flash utility is running with the temporary folder " +
      (dir_ / "drive-c").string();
  for (int i = 0; i < 300 && ReadFile(dir_ / "second.err").find(refusal) == std::string::npos;
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(ReadFile(dir_ / "second.err").find(refusal), std::string::npos)
      << ReadFile(dir_ / "second.err");
  second.Signal(SIGTERM);  // closes its box
  EXPECT_EQ(second.Wait(seconds(20)), 2);
  EXPECT_EQ(ReadFile(dir_ / "second.out"), "");

  ASSERT_TRUE(WaitForLine("Complete.", seconds(120))) << Diagnostics();
  PressKeys("alt+q");
  EXPECT_EQ(utility_->Wait(seconds(20)), 0) << Diagnostics();
  EXPECT_EQ(LogLines(), Lines({IntoProgramming, GoodEnd})) << Diagnostics();
  EXPECT_TRUE(ReadFile(Capture(2)) == Hex) << "the modem does not hold the image";
  EXPECT_TRUE(fs::is_empty(dir_ / "drive-c")) << "temporary files left";
}

}  // namespace
}  // namespace realtime
