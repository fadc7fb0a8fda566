/*
 * Checks that ReadCommandLine turns on debug mode only for "/ud" or "/UD" as the exact first
 * parameter and never turns it off, and that --debug keeps debug mode on through a whole run.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app_harness.h"

namespace app {
namespace {

TEST(ReadCommandLine, OnlyAnExactFirstParameterTurnsOnDebugMode) {
  struct Case {
    std::vector<std::string> words;
    bool debugMode;
  };
  const std::string program = "/opt/tessary/tessary-flash";
  for (const Case& c : {
           Case{{program}, false},
           Case{{program, "/ud"}, true},
           Case{{program, "/UD"}, true},
           Case{{program, "/UD", "COM2"}, true},
           Case{{program, "/Ud"}, false},
           Case{{program, "-ud"}, false},
           Case{{program, "/udx"}, false},
           Case{{program, " /ud"}, false},
           Case{{program, "x", "/ud"}, false},
       }) {
    // Each case starts from a fresh state with debug mode off.
    StepState state;
    ReadCommandLine(c.words, state);
    EXPECT_EQ(state.DebugMode, c.debugMode) << ::testing::PrintToString(c.words);
    EXPECT_EQ(state.ProgramFileName, program);
  }
}

TEST(ReadCommandLine, AnAbsentSwitchLeavesDebugModeOn) {
  StepState state;
  state.DebugMode = true;
  // An absent switch never clears the flag.
  ReadCommandLine({"/opt/tessary/tessary-flash"}, state);
  EXPECT_TRUE(state.DebugMode);
}

// --debug gives what "/ud" gives, wherever it stands.
TEST(DebugOption, TurnsOnDebugModeForTheWholeRun) {
  testing::Harness h({}, {"COM2", "--debug"}, {.debug = true});
  h.Start();
  h.Settle();
  EXPECT_TRUE(h.State().step.DebugMode);
  // The run settles at the prompt to press FLASH!.
  EXPECT_EQ(h.Log().back(),
            "Press the FLASH! button to begin flashing the currently selected modem.");
  EXPECT_NE(std::find(h.Log().begin(), h.Log().end(), "Debug mode is active."), h.Log().end());
}

}  // namespace
}  // namespace app
