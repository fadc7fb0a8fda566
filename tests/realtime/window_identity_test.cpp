#include <gtest/gtest.h>

#include <string>

#include "upgrade_fixture.h"

namespace realtime {
namespace {

// The window tells the desktop which entry and icon it belongs to, whatever the packaged
// utility's file is called (here "tessary-flash-test").
TEST_F(RealTimeUpgrade, TheWindowHasTheDesktopEntrysClassAndAnIcon) {
  StartUtility(PackMainOnly(IntelHex(RandomBytes(1'000, 5), 0x10000)));
  const std::map<std::string, std::string> environment{{"DISPLAY", display_}};
  const Completed search = RunToEnd(
      {"/usr/bin/xdotool", "search", "--sync", "--name", "^" + WindowTitle + "$"}, environment);
  ASSERT_EQ(search.status, 0) << Diagnostics();
  const std::string window = search.output.substr(0, search.output.find('\n'));

  const Completed windowClass =
      RunToEnd({"/usr/bin/xprop", "-id", window, "WM_CLASS"}, environment);
  EXPECT_EQ(windowClass.output, "WM_CLASS(STRING) = \"tessary-flash-test\", \"tessary-flash\"\n");
  const Completed icon = RunToEnd({"/usr/bin/xprop", "-id", window, "_NET_WM_ICON"}, environment);
  EXPECT_EQ(icon.output.rfind("_NET_WM_ICON(CARDINAL) = \tIcon (16 x 16):", 0), 0u)
      << icon.output.substr(0, 200);
}

}  // namespace
}  // namespace realtime
