/*
 * Tests the dialogue's product and country checks against a simulated modem on COM1.
 * CheckBootProduct and CheckMainProduct ask the modem for its model code and compare it with the
 * boot or main model in the settings, unless the package tells them to ignore the model.
 * CheckCountry asks about each allowed country in turn and records in the state whether the modem
 * refused all of them. The tests check the result, the logged lines, the commands the modem
 * received and the virtual time the checks took.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/simulated_modem.h"
#include "tests/modem/dialogue_fixture.h"

namespace modem_test {
namespace {

using Lines = std::vector<std::string>;

class ProductCheck : public DialogueTest {
 protected:
  // Adds a modem that waits in its boot code with the given model code, and marks the port open so
  // that the checks use it without opening it.
  sim::SimulatedModem& BootCodeModem(std::string modelCode = "xx518200") {
    sim::ModemOptions options;
    options.waitsInBootCode = true;
    options.modelCode = std::move(modelCode);
    sim::SimulatedModem& modem = com_.AddModem(1, options);
    port_.SetOpen(true);
    return modem;
  }
};

TEST_F(ProductCheck, IgnoringTheModelPassesWithoutAskingOrLogging) {
  sim::SimulatedModem& modem = BootCodeModem("other");
  packageInfo_.IgnoreModel = true;
  EXPECT_TRUE(dialogue_.CheckBootProduct());
  EXPECT_TRUE(dialogue_.CheckMainProduct());
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(modem.Commands().empty());
  // Ignoring the model takes no virtual time at all.
  EXPECT_EQ(loop_.Now(), 0);
}

TEST_F(ProductCheck, TheModelCodeInTheAnswerPasses) {
  BootCodeModem("XX518200");
  EXPECT_TRUE(dialogue_.CheckBootProduct());
  // The comparison ignores case: an upper-case code in the answer passes for the lower-case
  // setting.
  EXPECT_EQ(Log(), (Lines{"Modem needs flash update #1..  (1)"}));
}

TEST_F(ProductCheck, AnotherModelCodeFailsOnTheMainPass) {
  BootCodeModem("xx518300");
  EXPECT_FALSE(dialogue_.CheckMainProduct());
  EXPECT_EQ(Log(), (Lines{"This application does not work with this modem product code..  (2)"}));
}

TEST_F(ProductCheck, AnEmptyModelCodeCanOnlyFail) {
  sim::ModemOptions commandMode;  // answers ATI0 with its code, never "ERROR" alone
  com_.AddModem(1, commandMode);
  settings_.MainModel.clear();
  // With an empty model code to look for, the check fails even though the modem answers.
  EXPECT_FALSE(dialogue_.CheckMainProduct());
  EXPECT_EQ(Log().size(), 1u);
  // 200 + 500 ms of pauses, then the whole wait of 27 ticks.
  EXPECT_GE(loop_.Now(), 700'000 + 27 * Tick);
}

TEST_F(ProductCheck, ASilentModemFailsAfterTheTimeOut) {
  sim::ModemOptions silent;
  silent.silent = true;
  com_.AddModem(1, silent);
  EXPECT_FALSE(dialogue_.CheckBootProduct());
  EXPECT_EQ(Log(), (Lines{"This application does not work with this modem product code..  (1)"}));
  // The silent modem makes the check give up within 700 ms of pauses, 28 ticks of waiting and a
  // further 100 ms.
  EXPECT_LE(loop_.Now(), 700'000 + 28 * Tick + 100'000);
}

struct CountryCase {
  const char* name;
  std::vector<int> allowed;
  std::optional<int> modemCountry;  // none: a silent modem
  int queries;
  std::uint8_t rejected;
};

class CountryCheck : public DialogueTest, public ::testing::WithParamInterface<CountryCase> {};

TEST_P(CountryCheck, AsksEachAllowedCountryUntilOneAnswers) {
  const CountryCase& c = GetParam();
  for (const int index : c.allowed)
    packageInfo_.Countries[static_cast<std::size_t>(index)] = true;
  sim::ModemOptions options;
  options.silent = !c.modemCountry;
  // A case without a country uses a silent modem.
  options.countryIndex = c.modemCountry.value_or(0);
  const sim::SimulatedModem& modem = com_.AddModem(1, options);
  // The flag starts at the opposite of the expected value, so the check must write it in both
  // outcomes.
  state_.CountryRejected = 1 - c.rejected;

  EXPECT_TRUE(dialogue_.CheckCountry());
  EXPECT_EQ(state_.CountryRejected, c.rejected);
  // The backspace edits each query into one ATY14.
  EXPECT_EQ(modem.Commands(), Lines(static_cast<std::size_t>(c.queries), "ATY14"));
  EXPECT_TRUE(Log().empty());
}

// Queries go out in index order and stop at the first answer. Only indexes below 25 are asked, so
// an allowed 30 gives no query and a rejection, and of 24 and 25 only 24 is asked. A silent modem
// is accepted when only index 0 is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountryCheck,
    ::testing::Values(CountryCase{"UsCanadaOnlyAcceptsASilentModem", {0}, std::nullopt, 1, 0},
                      CountryCase{"SecondAllowedCountryAnswers", {0, 16}, 16, 2, 0},
                      CountryCase{"NeitherAllowedCountryAnswers", {0, 16}, 5, 2, 1},
                      CountryCase{"FirstAllowedCountryAnswersAtOnce", {3, 16}, 3, 1, 0},
                      CountryCase{"CodeIsPaddedToThreeDigits", {7}, 7, 1, 0},
                      CountryCase{"OnlyCountriesFrom25OnAreNeverAsked", {30}, 30, 0, 1},
                      CountryCase{"Country24IsTheLastAsked", {24, 25}, 25, 1, 1}),
    [](const ::testing::TestParamInfo<CountryCase>& info) { return info.param.name; });

TEST_F(DialogueTest, CountryCheckOnAPortThatCannotBeOpenedEndsTheUpgrade) {
  packageInfo_.Countries[0] = true;
  packageInfo_.Countries[16] = true;
  selectedPort_ = 3;
  state_.CountryRejected = 1;
  EXPECT_FALSE(dialogue_.CheckCountry());
  // A port that cannot be opened clears the rejection flag and makes the check return false.
  EXPECT_EQ(state_.CountryRejected, 0);
  EXPECT_EQ(Log(), (Lines{"Could not open COM port -- aborting."}));
}

TEST_F(DialogueTest, CountryCheckListensTwelveTicksForEachQuery) {
  packageInfo_.Countries[0] = true;
  packageInfo_.Countries[16] = true;
  com_.AddModem(1, sim::ModemOptions{.countryIndex = 5});
  dialogue_.CheckCountry();
  // 200 ms, then per query three 50 ms pauses, the three pieces and the wait.
  const std::int64_t perQueryAtMost = 150'000 + 10'000 + 13 * Tick;
  // Two allowed countries and a modem that matches neither give two queries, each taking at least
  // 150 ms and 12 ticks and at most 160 ms and 13 ticks.
  EXPECT_GE(loop_.Now(), 200'000 + 2 * (150'000 + 12 * Tick));
  EXPECT_LE(loop_.Now(), 200'000 + 2 * perQueryAtMost);
}

}  // namespace
}  // namespace modem_test
