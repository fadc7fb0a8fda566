#include "app/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

TEST(CommandOptions, WordsThatAreNoOptionsAreLeftAlone) {
  const CommandOptions options = ParseCommandOptions({"/ud", "-platform", "offscreen", "x"});
  EXPECT_FALSE(options.debug);
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.logFile);
}

TEST(CommandOptions, ReadsEveryOption) {
  const CommandOptions options =
      ParseCommandOptions({"/ud", "--debug", "--port", "COM2=/dev/ttyUSB1", "--port=com4=/tmp/x",
                           "--log", "run.log", "--list-ports", "--help", "--version"});
  EXPECT_TRUE(options.debug);
  EXPECT_TRUE(options.listPorts);
  EXPECT_TRUE(options.help);
  EXPECT_TRUE(options.version);
  EXPECT_EQ(options.ports,
            (platform::ComNames{std::nullopt, "/dev/ttyUSB1", std::nullopt, "/tmp/x"}));
  EXPECT_EQ(options.logFile, "run.log");
}

TEST(CommandOptions, APortValueIsOneWordAndTheWordsAfterItStayWords) {
  const CommandOptions options = ParseCommandOptions({"--port", "COM1=/dev/ttyS0", "/ud"});
  EXPECT_EQ(options.ports[0], "/dev/ttyS0");
}

class WrongUsage : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WrongUsage, IsRefused) {
  EXPECT_THROW(ParseCommandOptions(GetParam()), UsageError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrongUsage,
    ::testing::Values(std::vector<std::string>{"--flash-now"},
                      std::vector<std::string>{"/ud", "--x"}, std::vector<std::string>{"--port"},
                      std::vector<std::string>{"--port", "COM5=/dev/ttyS0"},
                      std::vector<std::string>{"--port", "COM1"},
                      std::vector<std::string>{"--port", "COM1="},
                      std::vector<std::string>{"--port", "/dev/ttyS0"},
                      std::vector<std::string>{"--port", "COM1=/a", "--port", "COM1=/b"},
                      std::vector<std::string>{"--log"}, std::vector<std::string>{"--log="}));

TEST(CommandOptions, HelpNamesTheOptionsAndTheExitStatuses) {
  const std::string help = HelpText();
  for (const char* text : {"--help", "--version", "--debug", "--port", "--list-ports", "--log",
                           "/ud", "Exit status", "  5  interrupted"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace app
