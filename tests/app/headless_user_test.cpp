#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app_harness.h"

namespace app::testing {
namespace {

struct StallCase {
  const char* name;
  Scenario scenario;
};

class HeadlessStall : public ::testing::TestWithParam<StallCase> {};

// An error box is answered at once; when the error has left the step machine where it was, no
// step will ever follow, and the run ends as stopped instead of waiting for ever.
TEST_P(HeadlessStall, EndsTheRunAfterTheErrorBox) {
  std::ostringstream errors;
  RunRecord record(&errors, "");
  Harness h(GetParam().scenario, {}, {.record = &record, .headless = HeadlessPlay{}});
  EXPECT_EQ(h.program.Run(), ExitUpgradeFailed);
  EXPECT_NE(errors.str().find("File access denied\n"), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("the run cannot go on"), std::string::npos) << errors.str();
  EXPECT_FALSE(h.Form1().ApdComPort1.Open());
}

INSTANTIATE_TEST_SUITE_P(Table, HeadlessStall,
                         ::testing::Values(StallCase{"InDiscovery", {.throwing = {"ProbePort@3"}}},
                                           StallCase{"InAFlashStep",
                                                     {.throwing = {"ExpandMainArchive@54"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An error inside a step that the step survives is only answered.
TEST(HeadlessStall, AnErrorBoxDuringAStepLetsTheStepGoOn) {
  std::ostringstream errors;
  RunRecord record(&errors, "");
  Harness h({}, {}, {.record = &record, .headless = HeadlessPlay{}});
  bool shown = false;
  h.Operations().OnCall = [&](const std::string& call) {
    if (call != "EnterProgramming()" || shown) return;
    shown = true;
    h.program.App().ShowException(std::runtime_error("a passing error"));
  };
  EXPECT_EQ(h.program.Run(), ExitSucceeded) << errors.str();
  EXPECT_EQ(h.Log().back(), "Complete.");
}

}  // namespace
}  // namespace app::testing
