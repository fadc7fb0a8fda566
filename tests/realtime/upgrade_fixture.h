/*
 * Runs the packaged flash utility against simulated modems: SetUp creates a folder for the test
 * and starts Xvfb, StartModem launches one simulator per COM number and waits for its symlink,
 * PackMainOnly builds a package, and StartUtility runs that package with COM1..COM4 pointed at the
 * links. The utility's standard output and error go to flash.out and flash.err, which LogLines,
 * WaitForLine, WaitForError and Diagnostics poll and read again on every call. PressKeys drives
 * the window through xdotool on the test's display. TearDown ends the utility, then every modem,
 * and keeps the folder and a screenshot only when the test failed.
 */
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "tests/support/intel_hex_writer.h"
#include "tests/support/sample_data.h"

// Whole upgrades in real time: the packaged utility on a virtual X display, simulated modems on
// pseudo-terminals, the user's keys pressed from outside.
namespace realtime {

namespace fs = std::filesystem;
using std::chrono::seconds;
using testing_support::IntelHex;
using testing_support::RandomBytes;

// PressKeys matches this exact title by default, anchored at both ends.
inline const std::string WindowTitle = "Orvell Tessary Software Upgrade";
// The summary of a discovery that found one modem.
inline const std::string FlashPrompt =
    "Press the FLASH! button to begin flashing the currently selected modem.";

// The shell builtin command -v exits with 0 only when the program can be found on PATH.
inline bool OnPath(const std::string& program) {
  return RunToEnd({"/bin/sh", "-c", "command -v " + program}).status == 0;
}

// A missing or unreadable file reads as an empty string, so the pollers simply keep waiting.
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RealTimeUpgrade : public ::testing::Test {
 protected:
  // Without Xvfb or xdotool every test of the fixture is skipped, not failed. Any folder left from
  // an earlier run with the same pid and test name is removed first.
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    dir_ = fs::temp_directory_path() /
           ("tessary_realtime_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "drive-c");
    fs::permissions(dir_ / "drive-c", fs::perms::owner_all);
    StartDisplay();
  }

  // A screenshot is taken only if a display was started. Each simulated modem must exit with
  // status 0 on SIGTERM, and the folder is removed only when the test passed.
  void TearDown() override {
    if (HasFailure() && !display_.empty()) {
      // What the window showed, for whoever looks into the failure.
      RunToEnd({"/bin/sh", "-c", "import -window root \"$0\"", (dir_ / "screen.png").string()},
               {{"DISPLAY", display_}});
      std::cerr << "kept for the failure: " << dir_ << "\n";
    }
    if (utility_) {
      utility_->Signal(SIGTERM);
      utility_->Wait(seconds(10));
    }
    for (auto& modem : modems_) {
      modem->Signal(SIGTERM);
      EXPECT_EQ(modem->Wait(seconds(10)), 0) << "a simulated modem did not end cleanly";
    }
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A display of the test's own. Where the servers of other programs share /tmp but cannot
  // leave lock files there, Xvfb's own choice (-displayfd) may take a display in use, so the
  // number comes from the process id, past every socket already there.
  void StartDisplay() {
    // The display number comes from the process id: pid 12345 gives 100 + 345 = 445, and the
    // number moves up past each X socket already present.
    int number = 100 + static_cast<int>(getpid() % 800);
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
      ++number;
    display_ = ":" + std::to_string(number);
    xvfb_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/Xvfb", display_, "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"},
        ChildProcess::Options{});
    const auto accepts = [this] {
      return RunToEnd({"/usr/bin/xdotool", "getdisplaygeometry"}, {{"DISPLAY", display_}}).status ==
             0;
    };
    // Tries for up to 100 × 100 ms, ten seconds, and stops early if Xvfb has exited.
    for (int i = 0; i < 100 && xvfb_->Running() && !accepts(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(accepts()) << "Xvfb on " << display_ << " takes no connections";
  }

  // Link, capture and log for one COM number share the com<N> stem, for example com3, com3.hex and
  // com3.log.
  std::string ComLink(int com) const { return (dir_ / ("com" + std::to_string(com))).string(); }
  fs::path Capture(int com) const { return dir_ / ("com" + std::to_string(com) + ".hex"); }
  fs::path CommandLog(int com) const { return dir_ / ("com" + std::to_string(com) + ".log"); }

  // options are appended after the link, log and capture arguments. The wait allows four seconds
  // for the simulator to create its symlink, which it does once it serves.
  void StartModem(int com, std::vector<std::string> options) {
    std::vector<std::string> argv{
        TESSARY_MODEM_SIM,        "--link",    ComLink(com),         "--log",
        CommandLog(com).string(), "--capture", Capture(com).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildProcess::Options childOptions;
    childOptions.stderrPath = (dir_ / ("sim" + std::to_string(com) + ".err")).string();
    modems_.push_back(std::make_unique<ChildProcess>(argv, childOptions));
    for (int i = 0; i < 200 && !fs::is_symlink(ComLink(com)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::is_symlink(ComLink(com)))
        << "the simulated modem on COM" << com << " did not start";
  }

  // A package with a main image only; returns the packaged utility.
  // moreOptions: further trailer options of the packager (more countries, ...).
  std::string PackMainOnly(const std::string& mainHex,
                           const std::vector<std::string>& moreOptions = {}) {
    std::ofstream(dir_ / "main.hex", std::ios::binary) << mainHex;
    const std::string packaged = (dir_ / "tessary-flash-test").string();
    // Product, model xx518200 and country 0 are fixed. moreOptions come after them, as the
    // refused-modem test's --country 1 does.
    std::vector<std::string> argv{
        TESSARY_PACK, "--out",       packaged,       "--main",   (dir_ / "main.hex").string(),
        "--product",  "Tessary 336", "--main-model", "xx518200", "--country",
        "0",          "--base",      TESSARY_FLASH};
    argv.insert(argv.end(), moreOptions.begin(), moreOptions.end());
    const Completed pack = RunToEnd(argv);
    // Only an expectation, so the package path is returned even when packing failed.
    EXPECT_EQ(pack.status, 0) << pack.output;
    return packaged;
  }

  // extraEnvironment: added last, over the fixture's own (a platform without a display).
  void StartUtility(const std::string& packaged, const std::vector<std::string>& options = {},
                    const std::map<std::string, std::string>& extraEnvironment = {}) {
    // The utility gets the test's display, its own drive-c folder and Qt's X11 platform.
    std::map<std::string, std::string> environment{{"DISPLAY", display_},
                                                   {"TESSARY_DRIVE_C", (dir_ / "drive-c").string()},
                                                   {"QT_QPA_PLATFORM", "xcb"}};
    // Under the leak checker, the libraries of the Qt window are not ours to answer for.
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    environment["LSAN_OPTIONS"] =
        std::string(leakOptions ? leakOptions : "") + ":suppressions=" TESSARY_QT_LSAN_SUPPRESSIONS;
    for (int com = 1; com <= 4; ++com)
      environment["TESSARY_COM" + std::to_string(com)] = ComLink(com);
    // extraEnvironment is applied last, so it overrides any of the entries above.
    for (const auto& [name, value] : extraEnvironment)
      environment[name] = value;
    ChildProcess::Options childOptions;
    childOptions.environment = environment;
    childOptions.stdoutPath = (dir_ / "flash.out").string();
    childOptions.stderrPath = (dir_ / "flash.err").string();
    std::vector<std::string> argv{packaged};
    argv.insert(argv.end(), options.begin(), options.end());
    // Replaces any utility already held here.
    utility_ = std::make_unique<ChildProcess>(argv, childOptions);
  }

  // Reads the whole file again on each call and splits it on '\n'. An unfinished last line is
  // returned as it stands.
  std::vector<std::string> LogLines() const {
    std::istringstream in(ReadFile(dir_ / "flash.out"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  // Matches whole lines only, polling every 100 ms. It returns false at the deadline or as soon as
  // the utility has ended, and it needs a running utility_.
  bool WaitForLine(const std::string& line, seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && utility_->Running()) {
      const auto lines = LogLines();
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Keys to a window of the utility (the main window unless named), as xdotool types them (for
  // example "alt+f").
  void PressKeys(const std::string& keys, const std::string& windowTitle = WindowTitle) {
    const std::map<std::string, std::string> environment{{"DISPLAY", display_}};
    // --sync waits until a window with the title exists, and the first window id found is used.
    const Completed search = RunToEnd(
        {"/usr/bin/xdotool", "search", "--sync", "--name", "^" + windowTitle + "$"}, environment);
    ASSERT_EQ(search.status, 0);
    const std::string window = search.output.substr(0, search.output.find('\n'));
    EXPECT_EQ(RunToEnd({"/usr/bin/xdotool", "windowfocus", "--sync", window}, environment).status,
              0);
    // --clearmodifiers keeps modifier keys already held on the display from changing the keys
    // sent.
    EXPECT_EQ(RunToEnd({"/usr/bin/xdotool", "key", "--clearmodifiers", keys}, environment).status,
              0);
  }

  // Unlike WaitForLine, this matches any substring of flash.err, such as a prefix within a longer
  // line.
  bool WaitForError(const std::string& text, seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && utility_->Running()) {
      if (ReadFile(dir_ / "flash.err").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  std::string Diagnostics() const {
    return "\n--- utility output:\n" + ReadFile(dir_ / "flash.out") + "--- utility errors:\n" +
           ReadFile(dir_ / "flash.err");
  }

  fs::path dir_;
  std::string display_;
  // Null until SetUp starts the display.
  std::unique_ptr<ChildProcess> xvfb_;
  // One simulator per StartModem call, in start order. TearDown ends them in that order.
  std::vector<std::unique_ptr<ChildProcess>> modems_;
  // Null until StartUtility or StartHeadless. WaitForLine and WaitForError dereference it.
  std::unique_ptr<ChildProcess> utility_;
};

}  // namespace realtime
