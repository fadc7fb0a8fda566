/*
 * Covers the option parser: unknown non-option words are ignored, each long option is read in its
 * spaced and "=" forms, and malformed or conflicting uses throw UsageError. It also checks that
 * the help text names every option and the exit statuses.
 */
#include "app/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

TEST(CommandOptions, WordsThatAreNoOptionsAreLeftAlone) {
  // "/ud" and single-dash words pass through untouched, unlike the unknown "--x", which is
  // refused.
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
  // COM names match in any case ("com4"), and ComNames puts COM1 to COM4 at indexes 0 to 3.
  EXPECT_EQ(options.ports,
            (platform::ComNames{std::nullopt, "/dev/ttyUSB1", std::nullopt, "/tmp/x"}));
  EXPECT_EQ(options.logFile, "run.log");
}

TEST(CommandOptions, ReadsTheOptionsOfARunWithoutAWindow) {
  const CommandOptions one = ParseCommandOptions(
      {"--headless", "--flash", "com3", "--only-named-ports", "--quiet", "--port", "COM3=/a"});
  EXPECT_TRUE(one.headless);
  // The --flash target matches in any case, so "com3" gives COM 3.
  EXPECT_EQ(one.flash, (FlashTarget{.com = 3}));
  EXPECT_TRUE(one.onlyNamedPorts);
  EXPECT_TRUE(one.quiet);
  EXPECT_TRUE(one.devices.empty());

  // With --flash all a plain device is one more device; COMn=DEVICE still names a COM.
  const CommandOptions all =
      ParseCommandOptions({"--port", "/dev/ttyUSB0", "--port", "COM2=/b", "--headless",
                           "--port=/tmp/x=y", "--flash", "ALL"});
  EXPECT_EQ(all.flash, (FlashTarget{.all = true}));
  // "/tmp/x=y" does not start with COMn, so the whole word is one device.
  EXPECT_EQ(all.devices, (std::vector<std::string>{"/dev/ttyUSB0", "/tmp/x=y"}));
  EXPECT_EQ(all.ports, (platform::ComNames{std::nullopt, "/b", std::nullopt, std::nullopt}));
}

TEST(CommandOptions, APortValueIsOneWordAndTheWordsAfterItStayWords) {
  const CommandOptions options = ParseCommandOptions({"--port", "COM1=/dev/ttyS0", "/ud"});
  // The value takes one word, so the later "/ud" stays a plain word.
  EXPECT_EQ(options.ports[0], "/dev/ttyS0");
}

class WrongUsage : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WrongUsage, IsRefused) {
  EXPECT_THROW(ParseCommandOptions(GetParam()), UsageError);
}

// The refused uses are unknown long options, missing or empty values, COM numbers above 4, a COM
// without a device, one COM given twice, --flash without --headless, an unknown flash target, a
// plain device without --flash all, and with --flash all an out-of-range COM or an empty port.
INSTANTIATE_TEST_SUITE_P(
    Table, WrongUsage,
    ::testing::Values(std::vector<std::string>{"--flash-now"},
                      std::vector<std::string>{"/ud", "--x"}, std::vector<std::string>{"--port"},
                      std::vector<std::string>{"--port", "COM5=/dev/ttyS0"},
                      std::vector<std::string>{"--port", "COM1"},
                      std::vector<std::string>{"--port", "COM1="},
                      std::vector<std::string>{"--port", "/dev/ttyS0"},
                      std::vector<std::string>{"--port", "COM1=/a", "--port", "COM1=/b"},
                      std::vector<std::string>{"--log"}, std::vector<std::string>{"--log="},
                      std::vector<std::string>{"--flash", "COM2"},
                      std::vector<std::string>{"--headless", "--flash", "COM5"},
                      std::vector<std::string>{"--headless", "--flash", "every"},
                      std::vector<std::string>{"--headless", "--flash"},
                      std::vector<std::string>{"--headless", "--flash", "all", "--port", "COM7=/x"},
                      std::vector<std::string>{"--headless", "--flash", "all", "--port", ""}));

TEST(CommandOptions, HelpNamesTheOptionsAndTheExitStatuses) {
  const std::string help = HelpText();
  for (const char* text :
       {"--help", "--version", "--debug", "--port", "--list-ports", "--log", "--headless",
        "--flash", "--only-named-ports", "--quiet", "/ud", "Exit status", "  4  no modem to flash",
        "  5  interrupted", "worst first: 5, 1,"}) {
    // Each missing text is printed with the failure.
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace app
