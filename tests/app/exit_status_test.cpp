/*
 * Runs whole upgrades against scenarios whose failing keys make chosen fake operations fail at
 * given steps, and checks the status left for the end of the run. Each case is named by its row,
 * and a second upgrade after Start Over must replace the first one's status.
 */
#include <gtest/gtest.h>

#include <string>

#include "app_harness.h"

namespace app::testing {
namespace {

Scenario BootOnly(std::set<std::string> failing = {}) {
  // A main length of 0 leaves only the boot image to flash.
  return {.bootLength = 9387, .mainLength = 0, .bootModel = "xx518200", .failing = failing};
}

struct StatusCase {
  const char* name;
  Scenario scenario;
  int status;
};

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

// The status an upgrade leaves for the end of the run: the last upgrade's fate decides.
TEST_P(ExitStatus, FollowsTheLastUpgrade) {
  Harness h(GetParam().scenario);
  h.RunUpgrade();
  EXPECT_EQ(h.program.Outcome().Status(), GetParam().status);
}

// A key "name@step" fails that fake call when it is made at that step. In these rows, no modem and
// good runs give 0, failed flashing gives 1, and damaged packages or a refused modem give 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatus,
    ::testing::Values(
        StatusCase{"NoModemNoUpgrade", {.modems = {}}, 0}, StatusCase{"MainPassGood", {}, 0},
        StatusCase{"MainVerdictBad", {.failing = {"AwaitProgrammingVerdict@70"}}, 1},
        StatusCase{"BootAndMainGood", {.bootLength = 9387, .bootModel = "xx518200"}, 0},
        StatusCase{"BootVerdictBadEndsTheUpgrade",
                   {.bootLength = 9387,
                    .bootModel = "xx518200",
                    .failing = {"AwaitProgrammingVerdict@40"}},
                   1},
        StatusCase{"BootOnlyGood", BootOnly(), 0},
        StatusCase{"BootOnlyVerdictBad", BootOnly({"AwaitProgrammingVerdict@40"}), 1},
        StatusCase{"BootOnlyForAnotherProductFlashesNothing", BootOnly({"CheckBootProduct@25"}), 1},
        StatusCase{"FlashModeRefused", {.failing = {"EnterFlashMode@55"}}, 1},
        StatusCase{"ProgramFileUnreadable", {.failing = {"ExtractMainArchive@52"}}, 1},
        StatusCase{"PackageFoundDamaged", {.failing = {"ExpandMainArchive@54"}}, 3},
        StatusCase{"PackageCheckFindsItDamaged", {.failing = {"CheckPackageIntegrity@21"}}, 3},
        StatusCase{"ModemRefused", {.failing = {"CountryRejected@21"}}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A second upgrade decides afresh.
TEST(ExitStatus, StartOverAfterAFailureAndAGoodUpgradeEndsWell) {
  Harness h({.failing = {"AwaitProgrammingVerdict@70"}});
  h.RunUpgrade();
  EXPECT_EQ(h.program.Outcome().Status(), 1);
  // Clearing the failing keys lets the next pass succeed.
  h.scenario.failing.clear();
  // Button4 is Start Over and Button2 is FLASH!.
  h.Form1().Button4.Click();
  h.Settle();
  h.Form1().Button2.Click();
  h.Settle();
  EXPECT_EQ(h.program.Outcome().Status(), 0);
}

}  // namespace
}  // namespace app::testing
