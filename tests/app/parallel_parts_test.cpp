/*
 * Table tests for the pieces a parallel run is built from. LineAssembler joins pieces of child
 * output into whole lines. RunStatus turns a child's end into a status, and CombinedStatus merges
 * the statuses of all runs. SummaryLines lays out the final table. ParallelDevices picks the
 * devices and names them, and DeviceLogFile gives each device its own log path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/line_assembler.h"
#include "app/parallel_devices.h"
#include "app/parallel_report.h"

namespace app {
namespace {

using Lines = std::vector<std::string>;

struct PiecesCase {
  const char* name;
  std::vector<std::string> pieces;
  // Each piece's lines come first, in order, then whatever Rest holds.
  Lines lines;  // as given out, the rest last
};

class WholeLines : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(WholeLines, ComeOutOnlyOnceTheirEndHasCome) {
  LineAssembler assembler;
  Lines lines;
  for (const std::string& piece : GetParam().pieces) {
    for (std::string& line : assembler.Add(piece))
      lines.push_back(std::move(line));
  }
  // Rest hands out the unended tail. The check after it proves the tail is cleared once taken, so
  // it cannot come out twice.
  if (auto rest = assembler.Rest()) lines.push_back(*rest);
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_FALSE(assembler.Rest());
}

// In LinesAndAPartInOnePiece, "a\nb\nc" gives "a" and "b" at once and keeps "c", which the next
// piece "d\n" completes as "cd".
INSTANTIATE_TEST_SUITE_P(
    Table, WholeLines,
    ::testing::Values(PiecesCase{"OneLineInOnePiece", {"Complete.\n"}, {"Complete."}},
                      PiecesCase{"ALineCutThreeTimes",
                                 {"Devi", "ce present", " on COM1", ".\n"},
                                 {"Device present on COM1."}},
                      PiecesCase{"LinesAndAPartInOnePiece", {"a\nb\nc", "d\n"}, {"a", "b", "cd"}},
                      PiecesCase{"EmptyLinesStay", {"\n\nx\n"}, {"", "", "x"}},
                      PiecesCase{"AnUnendedLastLineAtTheEnd", {"a\nhalf"}, {"a", "half"}},
                      PiecesCase{"NothingAtAll", {"", ""}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
  const char* name;
  std::vector<int> runs;
  int combined;
};

class CombinedStatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CombinedStatusTable, IsTheWorstRunsOrSaysWhatWasFound) {
  EXPECT_EQ(CombinedStatus(GetParam().runs), GetParam().combined);
}

// Status 4 counts only when every run has it or there are no runs at all, so {4, 0, 4} is 0. Among
// the rest the cases rank 5 over 1, 1 over 3, 3 over 2 and 2 over 0; for example {0, 4, 1, 0}
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CombinedStatusTable,
    ::testing::Values(StatusCase{"EverythingUpgraded", {0, 0, 0}, 0},
                      StatusCase{"DevicesWithoutAModemFailNothing", {4, 0, 4}, 0},
                      StatusCase{"NoDeviceHadAModem", {4, 4}, 4},
                      StatusCase{"NoDeviceAtAll", {}, 4},
                      StatusCase{"AFailureWins", {0, 4, 1, 0}, 1},
                      StatusCase{"AnInterruptionWinsOverAFailure", {1, 5, 0}, 5},
                      StatusCase{"AFailureWinsOverARefusal", {3, 1}, 1},
                      StatusCase{"ARefusalWinsOverWrongUsage", {2, 3, 4}, 3},
                      StatusCase{"WrongUsageIsNoSuccess", {0, 2}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunStatus, CountsASignalAsAnInterruptionAndAStrangeStatusAsAFailure) {
  // A kill by any signal counts as 5. An exit status outside those the table uses, such as 127,
  // counts as 1.
  EXPECT_EQ(RunStatus({.exitStatus = 4}), 4);
  EXPECT_EQ(RunStatus({.exitStatus = 0}), 0);
  EXPECT_EQ(RunStatus({.killedBy = 9}), 5);
  EXPECT_EQ(RunStatus({.exitStatus = 127}), 1);
}

TEST(Summary, OneAlignedLinePerDevice) {
  const std::vector<DeviceResult> results = {
      {.device = {"COM2", "/tmp/com2"}, .end = platform::ChildEnd{}, .seconds = 21.44},
      {.device = {"ttyUSB10", "/dev/ttyUSB10"},
       .end = platform::ChildEnd{.exitStatus = 4},
       .seconds = 5.0},
      {.device = {"ttyS0", "/dev/ttyS0"}, .end = platform::ChildEnd{.killedBy = 9}, .seconds = 3},
      {.device = {"ttyS1", "/dev/ttyS1"}, .end = std::nullopt, .startError = "no memory"},
  };
  // Each column is padded to its widest entry plus two spaces. Seconds have one decimal, so 21.44
  // shows as "21.4 s". A child that never started shows its start error and 0.0 s.
  EXPECT_EQ(SummaryLines(results),
            (Lines{"Summary:", "  Device    Path           Result                  Time",
                   "  COM2      /tmp/com2      upgraded                21.4 s",
                   "  ttyUSB10  /dev/ttyUSB10  no modem                5.0 s",
                   "  ttyS0     /dev/ttyS0     killed by signal 9      3.0 s",
                   "  ttyS1     /dev/ttyS1     not started: no memory  0.0 s"}));
}

platform::SerialDeviceInfo Found(std::string path, std::string byId = {}) {
  return {.path = std::move(path), .byIdPath = std::move(byId)};
}

struct DevicesCase {
  const char* name;
  std::vector<platform::SerialDeviceInfo> found;
  platform::ComNames options = {};
  std::vector<std::string> plain = {};
  platform::ComNames environment = {};
  std::vector<ParallelDevice> devices = {};
};

class DevicesOfAParallelRun : public ::testing::TestWithParam<DevicesCase> {};

TEST_P(DevicesOfAParallelRun, AreTheNamedOnesOrEveryOneFound) {
  const DevicesCase& row = GetParam();
  EXPECT_EQ(ParallelDevices(row.found, row.options, row.plain, row.environment), row.devices);
}

// The devices are listed out of order, so the sort in the first row is visible.
const std::vector<platform::SerialDeviceInfo> Machine = {
    Found("/dev/ttyS0"), Found("/dev/ttyUSB1"), Found("/dev/ttyAMA0"),
    Found("/dev/ttyUSB0", "/dev/serial/by-id/usb-B"),
    Found("/dev/ttyUSB2", "/dev/serial/by-id/usb-A")};

// In OnlyTheNamedOnes, slot n of options and environment is COM(n+1). Options win over the
// environment for the same slot, so COM2 is /dev/ttyS0 and not /dev/ttyUSB9. A plain path that
// matches a found by-id path takes that device's name, ttyUSB0. Any other plain path is named
// after its file, "com7".
INSTANTIATE_TEST_SUITE_P(
    Table, DevicesOfAParallelRun,
    ::testing::Values(
        // USB adapters by their by-id names first, then other USB ones, on-board ports, the rest.
        DevicesCase{.name = "EveryDeviceFoundWhenNoneIsNamed",
                    .found = Machine,
                    .devices = {{"ttyUSB2", "/dev/serial/by-id/usb-A"},
                                {"ttyUSB0", "/dev/serial/by-id/usb-B"},
                                {"ttyUSB1", "/dev/ttyUSB1"},
                                {"ttyS0", "/dev/ttyS0"},
                                {"ttyAMA0", "/dev/ttyAMA0"}}},
        DevicesCase{.name = "OnlyTheNamedOnes",
                    .found = Machine,
                    .options = {std::nullopt, "/dev/ttyS0"},
                    .plain = {"/dev/serial/by-id/usb-B", "/tmp/com7"},
                    .environment = {"/tmp/com1", "/dev/ttyUSB9"},
                    .devices = {{"COM1", "/tmp/com1"},
                                {"COM2", "/dev/ttyS0"},
                                {"ttyUSB0", "/dev/serial/by-id/usb-B"},
                                {"com7", "/tmp/com7"}}},
        DevicesCase{.name = "ADeviceNamedTwiceCountsOnce",
                    .found = {},
                    .options = {"/tmp/a/com1"},
                    .plain = {"/tmp/a/com1", "/tmp/a/../a/com1"},
                    .devices = {{"COM1", "/tmp/a/com1"}}},
        DevicesCase{.name = "NamesAlikeBecomePaths",
                    .found = {},
                    .plain = {"/tmp/a/modem", "/tmp/b/modem", "/tmp/c/other"},
                    .devices = {{"/tmp/a/modem", "/tmp/a/modem"},
                                {"/tmp/b/modem", "/tmp/b/modem"},
                                {"other", "/tmp/c/other"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceLogFile, LiesBesideTheRunsOwnWithTheDevicesName) {
  // The device name goes before the extension, or at the end when there is none, and slashes in a
  // name become underscores.
  EXPECT_EQ(DeviceLogFile("/var/log/run.log", "ttyUSB3"), "/var/log/run.ttyUSB3.log");
  EXPECT_EQ(DeviceLogFile("/var/log/run", "COM2"), "/var/log/run.COM2");
  EXPECT_EQ(DeviceLogFile("/var/log/run.log", "/tmp/a/modem"), "/var/log/run._tmp_a_modem.log");
}

}  // namespace
}  // namespace app
