/*
 * Plays a parallel run against ScriptedChildren, whose events are queued by the test before Run
 * starts. Each WaitForEvents call takes the next queued event and passes it to the base class's
 * OnOutput, OnEnd or OnStopSignal, so the queue order is exactly the order the parent sees. Start
 * records each command together with how the child's working folder and drive-C folder look at
 * that moment. It throws for indexes listed in refused. Signal only records where each stop signal
 * went.
 */
#include "app/parallel_run.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_harness.h"

// The parent of a parallel run, on children that a test scripts: what each is told, how their
// pieces of output come out, where stop signals go, and what the run comes to.
namespace app::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using platform::ChildEnd;
using platform::ChildStream;
using platform::StopSignal;

class ScriptedChildren : public platform::ChildProcesses {
 public:
  ChildId Start(const platform::ChildCommand& command) override {
    started.push_back(command);
    // What the folders hold at the start, as the child would find them.
    startFolders.push_back({fs::is_directory(command.workingDirectory),
                            fs::status(command.environment.at("TESSARY_DRIVE_C")).permissions()});
    // A child's id is its start index, so device 0 is child 0. A refused start still takes its
    // index in started.
    if (refused.contains(started.size() - 1)) throw std::runtime_error("cannot start it");
    return started.size() - 1;
  }
  void Signal(ChildId child, StopSignal signal) override { signalled.emplace_back(child, signal); }
  void WaitForEvents() override {
    // An empty queue throws, so a parent that waits for more events than were scripted fails the
    // test instead of hanging.
    if (script.empty()) throw std::logic_error("the run waits for ever");
    const auto event = std::move(script.front());
    script.pop_front();
    event();
  }

  void Writes(ChildId child, ChildStream stream, std::string bytes) {
    // The event is captured by value because it runs later, inside WaitForEvents.
    script.push_back([=, this] { OnOutput(child, stream, bytes); });
  }
  void Ends(ChildId child, ChildEnd end) {
    script.push_back([=, this] { OnEnd(child, end); });
  }
  void Receives(StopSignal signal) {
    script.push_back([=, this] { OnStopSignal(signal); });
  }

  struct Folders {
    bool workingDirectory;
    fs::perms driveC;
  };
  std::vector<platform::ChildCommand> started;
  std::vector<Folders> startFolders;
  std::set<ChildId> refused;
  std::vector<std::pair<ChildId, StopSignal>> signalled;
  std::deque<std::function<void()>> script;
};

class ParallelRunTest : public ::testing::Test {
 protected:
  int Run(std::vector<ParallelDevice> devices, std::optional<std::string> logFile = {}) {
    // TESSARY_COM1 and TESSARY_COM3 are here so the tests can check that no child inherits them.
    // debug adds "--debug" to every child's arguments.
    ParallelSetup setup{.programFile = "/opt/tessary-flash",
                        .devices = std::move(devices),
                        .environment = {{"HOME", "/home/op"},
                                        {"TESSARY_COM1", "/dev/ttyS0"},
                                        {"TESSARY_COM3", "/dev/ttyS2"},
                                        {"TESSARY_DRIVE_C", "/home/op/c"}},
                        .workFolder = folder_.Work(),
                        .debug = true,
                        .logFile = std::move(logFile)};
    // The run puts a numbered folder for each child under this one and removes the whole of it at
    // the end, as the first test checks.
    fs::create_directory(setup.workFolder);
    ParallelRun run(children_, std::move(setup), out_, errors_, record_);
    return run.Run();
  }
  static Lines LinesOf(const std::ostringstream& stream) {
    Lines lines;
    std::istringstream in(stream.str());
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  testing_support::TempFolder folder_;
  ScriptedChildren children_;
  std::ostringstream out_;
  std::ostringstream errors_;
  RunRecord record_{&errors_, ""};
};

TEST_F(ParallelRunTest, EachDeviceRunsAloneAndItsLinesComeOutWholeWithItsName) {
  // Child 0 is COM2, child 1 is ttyUSB0 and child 2 is ttyS0. The pieces interleave, so a line is
  // printed only once its newline arrives, with the device's name in front; the unended "Compl"
  // comes out when child 1 ends.
  children_.Writes(0, ChildStream::Output, "Tessary 336 fl");
  children_.Writes(1, ChildStream::Output, "Tessary 336 flash utility initialized...\nDev");
  children_.Writes(0, ChildStream::Output, "ash utility initialized...\n");
  children_.Writes(2, ChildStream::Errors, "image 1/1: 3378 of 33780 bytes (10%)\n");
  children_.Writes(1, ChildStream::Output, "ice present on COM1.\nCompl");
  children_.Ends(1, {.exitStatus = 4});
  children_.Ends(0, {.exitStatus = 0});
  children_.Ends(2, {.exitStatus = 1});
  const int status =
      Run({{"COM2", "/tmp/com2"}, {"ttyUSB0", "/dev/ttyUSB0"}, {"ttyS0", "/dev/ttyS0"}},
          "/var/log/run.log");

  // The runs end with 4, 0 and 1, meaning no modem, upgraded and failed, so the failure decides
  // the run.
  EXPECT_EQ(status, ExitUpgradeFailed);
  EXPECT_EQ(LinesOf(out_), (Lines{"ttyUSB0: Tessary 336 flash utility initialized...",
                                  "COM2: Tessary 336 flash utility initialized...",
                                  "ttyUSB0: Device present on COM1.", "ttyUSB0: Compl"}));
  const Lines errorLines = LinesOf(errors_);
  EXPECT_NE(std::find(errorLines.begin(), errorLines.end(),
                      "ttyS0: image 1/1: 3378 of 33780 bytes (10%)"),
            errorLines.end())
      << errors_.str();
  for (const char* result : {"upgraded", "no modem", "failed"})
    EXPECT_NE(errors_.str().find(result), std::string::npos) << result;

  ASSERT_EQ(children_.started.size(), 3u);
  // Each child sees its own device as COM1 and writes its own log, run.COM2.log, beside run.log.
  EXPECT_EQ(children_.started[0].argv,
            (Lines{"/opt/tessary-flash", "--headless", "--quiet", "--only-named-ports", "--port",
                   "COM1=/tmp/com2", "--debug", "--log", "/var/log/run.COM2.log"}));
  for (std::size_t i = 0; i < 3; ++i) {
    const platform::ChildCommand& command = children_.started[i];
    const fs::path own = fs::path(folder_.Work()) / std::to_string(i + 1);
    EXPECT_EQ(command.workingDirectory, (own / "work").string());
    EXPECT_EQ(command.environment.at("TESSARY_DRIVE_C"), (own / "drive-c").string());
    EXPECT_EQ(command.environment.at("HOME"), "/home/op");
    EXPECT_FALSE(command.environment.contains("TESSARY_COM1"));
    EXPECT_FALSE(command.environment.contains("TESSARY_COM3"));
    EXPECT_TRUE(children_.startFolders[i].workingDirectory);
    // Drive C exists before the child starts and only its owner may use it.
    EXPECT_EQ(children_.startFolders[i].driveC, fs::perms::owner_all);
  }
  EXPECT_FALSE(fs::exists(folder_.Work()));
}

// Each signal goes on to every run still going, whose flash guard decides what it means.
TEST_F(ParallelRunTest, StopSignalsGoOnToTheRunsStillGoing) {
  // Child 0 has ended before the signals arrive, so each signal goes only to children 1 and 2 and
  // the message counts 2 runs. The run ends interrupted because child 2 exits with 5 and child 1
  // is killed.
  children_.Ends(0, {.exitStatus = 4});
  children_.Receives(StopSignal::Interrupt);
  children_.Receives(StopSignal::Terminate);
  children_.Ends(2, {.exitStatus = 5});
  children_.Ends(1, {.killedBy = 9});
  const int status = Run({{"a", "/tmp/a"}, {"b", "/tmp/b"}, {"c", "/tmp/c"}});

  EXPECT_EQ(status, ExitInterrupted);
  EXPECT_EQ(children_.signalled,
            (std::vector<std::pair<std::size_t, StopSignal>>{{1, StopSignal::Interrupt},
                                                             {2, StopSignal::Interrupt},
                                                             {1, StopSignal::Terminate},
                                                             {2, StopSignal::Terminate}}));
  EXPECT_NE(errors_.str().find("SIGINT passed on to the 2 runs still going."), std::string::npos)
      << errors_.str();
  EXPECT_NE(errors_.str().find("killed by signal 9"), std::string::npos) << errors_.str();
}

TEST_F(ParallelRunTest, ARunThatCannotStartIsAFailureAndTheOthersGoOn) {
  // Child 0 fails to start, so only child 1's end is scripted. The parent waits for no end from
  // the child it could not start.
  children_.refused = {0};
  children_.Ends(1, {.exitStatus = 0});
  EXPECT_EQ(Run({{"a", "/tmp/a"}, {"b", "/tmp/b"}}), ExitUpgradeFailed);
  EXPECT_NE(errors_.str().find("not started: cannot start it"), std::string::npos) << errors_.str();
}

TEST_F(ParallelRunTest, NoDeviceIsNoModemToFlash) {
  // With no devices, nothing starts and no event is awaited; an empty queue would make
  // WaitForEvents throw.
  EXPECT_EQ(Run({}), ExitNoModemToFlash);
  EXPECT_TRUE(children_.started.empty());
  EXPECT_NE(errors_.str().find("no serial device to flash"), std::string::npos);
}

}  // namespace
}  // namespace app::testing
