#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "package/package_file.h"
#include "tests/scenario/upgrade_log.h"
#include "tests/scenario/upgrade_rig.h"

namespace scenario {
namespace {

struct Scenario {
  const char* name;
  bool withBoot = false;
  Lines trailerOptions = MainImageFor336;
  std::uint8_t com = 2;
  sim::ModemOptions modem = {};
  std::uint8_t languageIndex = 1;  // English; 2 is German
  int startOvers = 0;
  Lines log = {};  // the window's log when the program ends
  // Each programming session's bytes, as the modem received them.
  std::vector<std::string> images = {};
  int nvramRewrites = 1;
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
  *os << scenario.name;
}

const Scenario Scenarios[] = {
    {
        .name = "MainImageOnly",
        .log = Join({FoundOn(2), IntoProgramming(2, 2), GoodVerdict, End}),
        .images = {MainHex},
    },
    {
        .name = "BootThenMain",
        .withBoot = true,
        .trailerOptions = BootAndMainFor336,
        .com = 1,
        .log = Join({FoundOn(1), IntoProgramming(1, 1), GoodVerdict, IntoProgramming(1, 2),
                     GoodVerdict, End}),
        .images = {BootHex, MainHex},
    },
    {
        // In German: the boot image's model code is not the modem's, so the modem goes back
        // to its code and the main pass follows.
        .name = "BootImageForAnotherProductInGerman",
        .withBoot = true,
        .trailerOptions = Join(
            {Product, {"--boot-model", "xx999999"}, MainModel, ForUsCanada, {"--language", "de"}}),
        .com = 3,
        .languageIndex = 2,
        .log =
            {
                "Tessary 336 Flash-Utility wird initialisiert...",
                "Ein Gerät wurde gefunden an COM3.",
                "Drücken Sie den FLASH! Button um das ausgewählte Modem zu flashen.",
                "Keine Fehler beim überprüfen der Flash-Daten gefunden..  (1)",
                "Starte die Flash-Phase an COM3.",
                "Das Modem benötigt nicht das Flash-Update #1 -- Abbruch..  (1)",
                "Keine Fehler beim überprüfen der Flash-Daten gefunden..  (2)",
                "Starte die Flash-Phase an COM3.",
                "Das Modem benötigt das Flash-Update #1..  (2)",
                "Programmiere FLASHROM...3.",
                "Code wurde erfolgreich geflasht.",
                "Überprüfe die Flash-Daten...",
                "Das Modem antwortet korrekt -- starte den Code.",
                "Modem zurücksetzen...",
                "Fertig.",
            },
        .images = {MainHex},
    },
    {
        // Only Japan is approved: a country check would reject this US modem.
        .name = "DamagedCodeSkipsTheCountryCheck",
        .trailerOptions = Join({Product, MainModel, {"--country", "1"}}),
        .com = 4,
        .modem = {.code = sim::CodeState::Corrupt},
        .log = Join({{"Tessary 336 flash utility initialized...",
                      "Modem is in flash mode... resetting COM4.", "Modem code is corrupt on COM",
                      "Press the FLASH! button to begin flashing the currently selected modem."},
                     IntoProgramming(4, 2),
                     GoodVerdict,
                     End}),
        .images = {MainHex},
    },
    {
        // Found waiting with its code missing: the boot pass starts the modem's code, so the
        // main pass must switch it into its boot code again.
        .name = "DamagedCodeBootThenMain",
        .withBoot = true,
        .trailerOptions = BootAndMainFor336,
        .com = 4,
        .modem = {.code = sim::CodeState::Missing},
        .log = Join({{"Tessary 336 flash utility initialized...",
                      "Modem is in flash mode... resetting COM4.", "Modem code is missing on COM",
                      "Press the FLASH! button to begin flashing the currently selected modem."},
                     IntoProgramming(4, 1),
                     GoodVerdict,
                     IntoProgramming(4, 2),
                     GoodVerdict,
                     End}),
        .images = {BootHex, MainHex},
    },
    {
        // A modem that takes its time and talks: its verdicts miss their wait and land in the
        // next, its progress lines fill the port's input buffer during each transfer, it drops
        // CTS while it writes each block, greets when its code starts and rings after every
        // answer, and refuses boot commands it does not know.
        .name = "RealisticModemBootThenMain",
        .withBoot = true,
        .trailerOptions = BootAndMainFor336,
        .modem = sim::Realistic(),
        .log = Join({FoundOn(2), IntoProgramming(2, 1), GoodVerdict, IntoProgramming(2, 2),
                     GoodVerdict, End}),
        .images = {BootHex, MainHex},
    },
    {
        // A second upgrade after the first one ended, with a fresh log.
        .name = "StartOverAfterAnEnd",
        .startOvers = 1,
        .log = Join({FoundOn(2), IntoProgramming(2, 2), GoodVerdict, End}),
        .images = {MainHex, MainHex},
        .nvramRewrites = 2,
    },
};

class WholeUpgrade : public ::testing::TestWithParam<Scenario> {};

TEST_P(WholeUpgrade, LogAndDeliveredImages) {
  const Scenario& scenario = GetParam();
  PackagedUtility utility({.mainHex = MainHex,
                           .bootHex = scenario.withBoot ? std::optional(BootHex) : std::nullopt,
                           .trailerOptions = scenario.trailerOptions});
  UpgradeRun run(utility.File());
  const sim::SimulatedModem& modem = run.Ports().AddModem(scenario.com, scenario.modem);
  run.PlayUser(scenario.languageIndex, scenario.startOvers);
  EXPECT_EQ(run.Run(), 0);

  EXPECT_EQ(run.Log(), scenario.log);
  Lines everyRun;
  for (int i = 0; i <= scenario.startOvers; ++i)
    everyRun.insert(everyRun.end(), scenario.log.begin(), scenario.log.end());
  EXPECT_EQ(run.MirroredLines(), everyRun);

  std::vector<std::string> received;
  for (const sim::ReceivedImage& image : modem.Images())
    received.push_back(image.hexBytes);
  EXPECT_TRUE(received == scenario.images) << "the modem did not receive the packaged images";
  EXPECT_EQ(modem.NvramRewrites(), scenario.nvramRewrites);

  EXPECT_EQ(run.BoxTexts(), Lines{});
  EXPECT_EQ(utility.FilesLeft(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WholeUpgrade, ::testing::ValuesIn(Scenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// Debug mode adds the package dump, the steps' debug lines and an echo of the modem's lines
// during a transfer.
class DebugMode : public ::testing::Test {
 protected:
  // The dump that follows the heading, with the lengths the packager wrote.
  static Lines PackageDump(const PackagedUtility& utility) {
    const package::PackageInfo info = package::ReadPackageFile(utility.File())->info;
    return {"Boot Length  = " + std::to_string(info.BootLength),
            "Main Length  = " + std::to_string(info.MainLength),
            "Boot Model   = xx518200",
            "Main Model   = xx518200",
            "Ignore Model = False",
            "Built For    = ",
            "ATI3 Response= Tessary 336",
            "Language     = English",
            "Countries    = US/Canada"};
  }

  static Lines Discovery() {
    return {"Device present on COM2.", "Debug mode is active.",
            "Press the FLASH! button to begin flashing the currently selected modem."};
  }

  // The echo's first line ends with the first line end of a transfer. It holds whatever came
  // in outside the reply waits since the country check opened the port: the modem's echo of
  // the query's pieces (less the backspace), and what followed the replies that were awaited.
  static constexpr char FirstEcho[] = "ATYOKATGBOOT5Boot>";

  static PackageRecipe Recipe(bool withBoot) {
    return {.mainHex = MainHex,
            .bootHex = withBoot ? std::optional(BootHex) : std::nullopt,
            .trailerOptions = BootAndMainFor336};
  }
};

TEST_F(DebugMode, MainImageOnly) {
  PackagedUtility utility(Recipe(false));
  UpgradeRun run(utility.File(), {"/ud"});
  const sim::SimulatedModem& modem = run.Ports().AddModem(2);
  run.PlayUser(1);
  run.Run();

  EXPECT_EQ(run.Log(), Join({{"Tessary 336 flash utility initialized..."},
                             PackageDump(utility),
                             Discovery(),
                             IntoProgramming(2, 2),
                             {"Flashing main code...", FirstEcho},
                             GoodVerdict,
                             {"Rewriting NVRAM templates 0 and 1..."},
                             End}));
  ASSERT_EQ(modem.Images().size(), 1u);
  EXPECT_TRUE(modem.Images()[0].hexBytes == MainHex);
  EXPECT_EQ(utility.FilesLeft(), Lines{});
}

// The boot code's time-out, echoed and still read by the verdict wait; the modem cannot be
// reached with ATGM past its held CTS, so the failure step ends the upgrade before the main
// pass.
TEST_F(DebugMode, BadBootVerdictGoesThroughTheFailureStep) {
  PackagedUtility utility(Recipe(true));
  UpgradeRun run(utility.File(), {"/ud"});
  const sim::SimulatedModem& modem =
      run.Ports().AddModem(2, {.holdCtsAfterHexBytes = FaultAfterHexBytes});
  run.PlayUser(1);
  run.Run();

  EXPECT_EQ(run.Log(), Join({{"Tessary 336 flash utility initialized..."},
                             PackageDump(utility),
                             Discovery(),
                             IntoProgramming(2, 1),
                             {"Flashing boot code...", FirstEcho, "No RX data timeout",
                              "Flash file upload did not complete successfully.",
                              "Flash programming was not successful.", "Modem is not responding...",
                              "Failure...", "Complete."}}));
  ASSERT_EQ(modem.Images().size(), 1u);
  EXPECT_TRUE(modem.Images()[0].hexBytes == BootHex.substr(0, FaultAfterHexBytes));
  EXPECT_EQ(utility.FilesLeft(), Lines{});
}

// The echo with all realism on: the boot code's progress is logged line by line while the
// port holds it off, and the upgrade ends as with a quiet modem.
TEST_F(DebugMode, RealisticModemIsEchoedLineByLine) {
  PackagedUtility utility(Recipe(false));
  UpgradeRun run(utility.File(), {"/ud"});
  const sim::SimulatedModem& modem = run.Ports().AddModem(2, sim::Realistic());
  run.PlayUser(1);
  run.Run();

  // The first echo holds the stray lines that came outside the reply waits too.
  const Lines before = Join({{"Tessary 336 flash utility initialized..."},
                             PackageDump(utility),
                             Discovery(),
                             IntoProgramming(2, 2),
                             {"Flashing main code...", "RINGATYOKRINGATGBOOT5RINGBoot>RING"}});
  const Lines after = Join({GoodVerdict, {"Rewriting NVRAM templates 0 and 1..."}, End});
  const Lines& log = run.Log();
  ASSERT_GT(log.size(), before.size() + after.size());
  EXPECT_EQ(Lines(log.begin(), log.begin() + std::ssize(before)), before);
  EXPECT_EQ(Lines(log.end() - std::ssize(after), log.end()), after);
  const Lines progress(log.begin() + std::ssize(before), log.end() - std::ssize(after));
  for (std::size_t i = 0; i < progress.size(); ++i)
    EXPECT_EQ(progress[i], "Records written: " + std::to_string(i + 1));
  ASSERT_EQ(modem.Images().size(), 1u);
  EXPECT_TRUE(modem.Images()[0].hexBytes == MainHex);
  EXPECT_EQ(utility.FilesLeft(), Lines{});
}

}  // namespace
}  // namespace scenario
