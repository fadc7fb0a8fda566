#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "lz/lz_obj.h"
#include "package/package_file.h"
#include "package/package_trailer.h"
#include "tests/scenario/upgrade_log.h"
#include "tests/scenario/upgrade_rig.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

// Whole upgrades against everything that can go wrong: the modem falling silent or refusing at
// each step, the line dropping at each stage of the transfer, damaged packages, a full disk, a
// drive C: that cannot serve, and a second instance. Whatever happens, the log ends with
// "Complete." (or a box ends the program), the modem holds nothing damaged or incomplete that
// the log does not report, no temporary file is left, the port is closed, and the exit status
// says how the run ended.
namespace scenario {
namespace {

using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// What is done to the world around the run, besides the modem's faults.
enum class World {
  AsIs,
  DamagedBootImage,        // a damaged boot image in place of the packaged one
  DamagedMainImage,        // a damaged main image in place of the packaged one
  PieceOutsideFile,        // the trailer's main length reaches before the file's start
  FullDiskWhileExpanding,  // writes fail once a file outgrows the archive
  DriveCMissing,           // the drive C: folder cannot be made
  ReadOnlyTrailerCopy,     // a read-only file that is not the program's, under the copy's name
  WorkingDirectoryGone,    // the program runs in a folder that takes no files
  SecondInstance,          // another instance starts on the same drive C: mid-flash
};

struct Fault {
  const char* name;
  bool withBoot = false;
  std::string mainHex = MainHex;
  Lines trailerOptions = MainImageFor336;
  sim::ModemOptions modem = {};
  World world = World::AsIs;
  Lines log = {};  // the window's log when the program ends
  // Each programming session's bytes, as the modem received them.
  std::vector<std::string> images = {};
  Lines boxes = {};
  Lines filesLeft = {};
  int exitStatus = 0;
};

void PrintTo(const Fault& fault, std::ostream* os) {
  *os << fault.name;
}

// The image with one data digit changed, so that its record's checksum no longer fits.
std::string Damaged(std::string hex) {
  const std::size_t digit = hex.find('\n') + 10;
  hex[digit] = hex[digit] == '0' ? '1' : '0';
  return hex;
}

// The packaged file with its trailer made from info.
void RewriteTrailer(Bytes& bytes, const package::PackageInfo& info) {
  const package::TrailerBytes trailer = package::EncodeTrailer(info);
  std::ranges::copy(trailer, bytes.end() - package::TrailerSize);
}

// Puts an archive of the damaged image where the packager, which refuses such an image, put
// the good one.
void PackDamaged(PackagedUtility& utility, bool boot, const std::string& hex) {
  const package::PackageFile package = *package::ReadPackageFile(utility.File());
  const package::TailPiece& piece = boot ? package.tail.boot : package.tail.main;
  const std::string image = utility.sandbox.Write("image.hex", Damaged(hex));
  lz::LZObj(image, image + ".lz").Compress();
  const Bytes archive = ReadBytes(image + ".lz");
  Bytes bytes = ReadBytes(utility.File());
  const auto start = bytes.begin() + piece.OffsetIn(package.fileSize);
  bytes.insert(bytes.erase(start, start + piece.length), archive.begin(), archive.end());
  package::PackageInfo info = package.info;
  (boot ? info.BootLength : info.MainLength) = static_cast<std::int32_t>(archive.size());
  RewriteTrailer(bytes, info);
  WriteBytes(utility.File(), bytes);
}

std::string Prefix(const std::string& hex, std::size_t bytes) {
  return hex.substr(0, bytes);
}

const std::string Incomplete = "Flash file upload did not complete successfully.";
const std::string NotProgrammed = "Flash programming was not successful.";
const std::string NoFlashCapability = "Modem does not support FLASH capability.";
const std::string NotResponding = "Modem is not responding...";
const std::string Complete = "Complete.";
const std::string IntegrityFailed = "Flash data integrity check failed.  Failure code  ";
const std::string NvramCommand = "AT&F1S0=0&W&F2S0=0&W1YZ";

// The main pass of a main-image package up to the transfer, the good ends of its transfer,
// and the end of the run after a verdict.
const Lines MainIntoProgramming = Join({FoundOn(2), IntoProgramming(2, 2)});
const Lines GoodMainUpgrade = Join({MainIntoProgramming, GoodVerdict, End});
const Lines MainUntilFlashMode = Join({FoundOn(2), {"Flash data integrity check passed..  (2)"}});
const Lines TransferCut =
    Join({MainIntoProgramming, {Incomplete, "Checking modem integrity...", NotResponding}, End});

const Fault Faults[] = {
    // --- The modem falls silent at a step of the dialogue -----------------------------------
    {
        // No country code: the package for US/Canada alone takes the modem all the same, which
        // then says nothing to ATGBOOT5 either.
        .name = "SilentFromTheCountryCheck",
        .modem = {.silentFrom = "ATY14"},
        .log = Join({MainUntilFlashMode, {NoFlashCapability, Complete}}),
        .exitStatus = 1,
    },
    {
        .name = "SilentFromFlashMode",
        .modem = {.silentFrom = "ATGBOOT5"},
        .log = Join({MainUntilFlashMode, {NoFlashCapability, Complete}}),
        .exitStatus = 1,
    },
    {
        .name = "SilentFromTheProductCheck",
        .modem = {.silentFrom = "ATI0"},
        .log = Join(
            {MainUntilFlashMode,
             {"Entering FLASH mode on COM2.",
              "This application does not work with this modem product code..  (2)", Complete}}),
        .exitStatus = 1,
    },
    {
        .name = "SilentFromProgramming",
        .modem = {.programming = sim::ProgrammingAnswer::Silent},
        .log = Join({MainUntilFlashMode,
                     {"Entering FLASH mode on COM2.", "Modem needs flash update #1..  (2)",
                      "Modem not responding -- aborting.", Complete}}),
        .exitStatus = 1,
    },
    {
        // Silence after the end record reads as success; the modem's start decides.
        .name = "SilentAtTheVerdict",
        .modem = {.verdictTimeout = true},
        .log = GoodMainUpgrade,
        .images = {MainHex},
    },
    {
        .name = "SilentFromTheStartOfItsCode",
        .modem = {.silentFrom = "ATGM"},
        .log = Join(
            {MainIntoProgramming,
             {"Flash file upload sent successfully.", "Checking modem integrity...", NotResponding},
             End}),
        .images = {MainHex},
        .exitStatus = 1,
    },
    {
        // No answer is awaited to the NVRAM command.
        .name = "SilentFromTheNvramRewrite",
        .modem = {.silentFrom = NvramCommand},
        .log = GoodMainUpgrade,
        .images = {MainHex},
    },
    // --- The modem refuses a step -------------------------------------------------------------
    {
        // The query goes unanswered; US/Canada alone takes every modem.
        .name = "RefusesTheCountryQuery",
        .modem = {.refuses = "ATY14"},
        .log = GoodMainUpgrade,
        .images = {MainHex},
    },
    {
        .name = "RefusesFlashMode",
        .modem = {.refuses = "ATGBOOT5"},
        .log = Join({MainUntilFlashMode, {NoFlashCapability, Complete}}),
        .exitStatus = 1,
    },
    {
        .name = "RefusesTheProductCheck",
        .modem = {.refuses = "ATI0"},
        .log = Join(
            {MainUntilFlashMode,
             {"Entering FLASH mode on COM2.",
              "This application does not work with this modem product code..  (2)", Complete}}),
        .exitStatus = 1,
    },
    {
        .name = "RefusesProgramming",
        .modem = {.programming = sim::ProgrammingAnswer::Refuse},
        .log = Join({MainUntilFlashMode,
                     {"Entering FLASH mode on COM2.", "Modem needs flash update #1..  (2)",
                      NoFlashCapability, Complete}}),
        .exitStatus = 1,
    },
    {
        .name = "RefusesToStartItsCode",
        .modem = {.refuses = "ATGM"},
        .log = Join(
            {MainIntoProgramming,
             {"Flash file upload sent successfully.", "Checking modem integrity...", NotResponding},
             End}),
        .images = {MainHex},
        .exitStatus = 1,
    },
    {
        // Approved for US/Canada and Japan, the modem is German: the box ends the program.
        .name = "CountryNotApproved",
        .trailerOptions = Join({MainImageFor336, {"--country", "1"}}),
        .modem = {.countryIndex = 16},
        .log = FoundOn(2),
        .boxes = {"Incorrect flash utility for modem."},
        .exitStatus = 3,
    },
    // --- The line drops at a stage of the transfer, or the modem stalls it --------------------
    {
        .name = "LineDroppedBeforeTheFirstByte",
        .modem = {.dropLineAfterHexBytes = 0},
        .log = TransferCut,
        .images = {""},
        .exitStatus = 1,
    },
    {
        .name = "LineDroppedMidTransfer",
        .modem = {.dropLineAfterHexBytes = FaultAfterHexBytes},
        .log = TransferCut,
        .images = {Prefix(MainHex, FaultAfterHexBytes)},
        .exitStatus = 1,
    },
    {
        .name = "LineDroppedBeforeTheLastByte",
        .modem = {.dropLineAfterHexBytes = MainHex.size() - 1},
        .log = TransferCut,
        .images = {Prefix(MainHex, MainHex.size() - 1)},
        .exitStatus = 1,
    },
    {
        // The whole image arrived as the line went: the port cannot know that the last byte
        // made it, and reports the transfer as incomplete.
        .name = "LineDroppedAfterTheWholeImage",
        .modem = {.dropLineAfterHexBytes = MainHex.size()},
        .log = TransferCut,
        .images = {MainHex},
        .exitStatus = 1,
    },
    {
        // CTS held low until the transmit time-out: the boot code gives up, and ATGM cannot
        // get past the held line either.
        .name = "TransferStalledByCts",
        .modem = {.holdCtsAfterHexBytes = FaultAfterHexBytes},
        .log = Join({MainIntoProgramming, {Incomplete, NotProgrammed, NotResponding}, End}),
        .images = {Prefix(MainHex, FaultAfterHexBytes)},
        .exitStatus = 1,
    },
    {
        // A boot code that waits less for the first record than the utility takes to send it:
        // it reports "No RX data timeout" and reads the image as stray text.
        .name = "NoRxDataTimeoutVerdict",
        .modem = {.rxDataTimeout = 300'000},
        .log = Join({MainIntoProgramming,
                     {"Flash file upload sent successfully.", NotProgrammed,
                      "Modem responded correctly -- starting modem code."},
                     End}),
        .images = {""},
        .exitStatus = 1,
    },
    // --- The package ----------------------------------------------------------------------------
    {
        .name = "DamagedBootImage",
        .withBoot = true,
        .trailerOptions = BootAndMainFor336,
        .world = World::DamagedBootImage,
        .log = Join({FoundOn(2), {IntegrityFailed + "-4", Complete}}),
        .exitStatus = 3,
    },
    {
        // Found before the boot image is flashed: the modem is not touched.
        .name = "DamagedMainImage",
        .withBoot = true,
        .trailerOptions = BootAndMainFor336,
        .world = World::DamagedMainImage,
        .log = Join({FoundOn(2), {IntegrityFailed + "-4", Complete}}),
        .exitStatus = 3,
    },
    {
        .name = "PieceOutsideTheFile",
        .world = World::PieceOutsideFile,
        .log = Join({FoundOn(2), {IntegrityFailed + "-2", Complete}}),
        .exitStatus = 3,
    },
    {
        // As older tools write Intel HEX; the marks go to the modem with the rest of the file.
        .name = "ImageEndingInDosEndOfFileMarks",
        .mainHex = MainHex + "\x1A\x1A",
        .log = GoodMainUpgrade,
        .images = {MainHex + "\x1A\x1A"},
    },
    // --- The machine around it ------------------------------------------------------------------
    {
        // The error box stops the machine where it stands, as any error inside a step does;
        // the user's confirmed Exit ends the flash as an interrupted one.
        .name = "FullDiskWhileExpanding",
        .world = World::FullDiskWhileExpanding,
        .log = MainUntilFlashMode,
        .boxes = {"Disk write error: DRIVE-C/~1~Z~6~2.$$$", app::CloseDuringFlashQuestion},
        .exitStatus = 5,
    },
    {
        // Start-up cannot copy the trailer: the machine stops before any port is touched, and
        // Quit ends the run that started nothing.
        .name = "DriveCMissing",
        .world = World::DriveCMissing,
        .boxes = {"Cannot create the drive C: folder DRIVE-C: No such file or directory"},
    },
    {
        // Not the program's to replace, nor to delete.
        .name = "ReadOnlyFileUnderTheTrailerCopysName",
        .world = World::ReadOnlyTrailerCopy,
        .boxes = {"File access denied: DRIVE-C/~1~w~1~z.$$$"},
        .filesLeft = {"drive-c/~1~w~1~z.$$$"},
    },
    {
        .name = "WorkingDirectoryTakesNoFiles",
        .world = World::WorkingDirectoryGone,
        .log = GoodMainUpgrade,
        .images = {MainHex},
    },
    {
        // The second instance is refused before it touches a file; the first one goes on.
        .name = "SecondInstanceMidFlash",
        .world = World::SecondInstance,
        .log = GoodMainUpgrade,
        .images = {MainHex},
    },
};

bool Contains(const Lines& lines, const std::string& line) {
  return std::ranges::find(lines, line) != lines.end();
}

// Box texts name files in the test's own drive C:, written DRIVE-C in the table.
std::string WithDriveC(std::string text, const std::string& driveC) {
  if (const std::size_t at = text.find("DRIVE-C"); at != std::string::npos) {
    text.replace(at, 7, driveC);
  }
  return text;
}

class FaultMatrix : public ::testing::TestWithParam<Fault> {
 protected:
  // The user of the table: FLASH! when asked, OK on every box and Yes on every question, Quit
  // after "Complete.", and Exit once an error box has stopped the machine.
  void PlayUser(UpgradeRun& run) {
    run.User().WhenLogLine(run.Form1().Memo1, FoundOn(2).back(),
                           [&run] { run.Form1().Button2.Click(); });
    run.User().WhenLogLine(run.Form1().Memo1, Complete, [&run] { run.Form1().Button1.Click(); });
    AnswerBoxes(run);
  }

  void AnswerBoxes(UpgradeRun& run) {
    run.User().WhenModal([this, &run](platform::Form& form) {
      auto& box = dynamic_cast<platform::MessageBoxForm&>(form);
      boxes_.push_back(box.Text());
      AnswerBoxes(run);
      if (box.Text() == app::CloseDuringFlashQuestion) {
        return platform::ScriptedUser::Answer(box, platform::mrYes);
      }
      platform::ScriptedUser::AnswerOk(box);
      if (box.Icon() == platform::MessageIcon::Error && box.Caption() == app::ApplicationTitle) {
        run.User().At(run.Loop().Now() + 1'000'000, [&run] { run.Form1().File1.Click(); });
      }
    });
  }

  Lines boxes_;
};

TEST_P(FaultMatrix, EndsCleanlyAndSaysWhatTheModemHolds) {
  const Fault& fault = GetParam();
  PackagedUtility utility({.mainHex = fault.mainHex,
                           .bootHex = fault.withBoot ? std::optional(BootHex) : std::nullopt,
                           .trailerOptions = fault.trailerOptions});
  const testing_support::TempFolder& sandbox = utility.sandbox;
  const std::string driveC = sandbox.DriveC();
  std::optional<testing_support::FileSizeLimit> fullDisk;
  switch (fault.world) {
    case World::AsIs:
    case World::SecondInstance:
      break;
    case World::DamagedBootImage:
    case World::DamagedMainImage: {
      const bool boot = fault.world == World::DamagedBootImage;
      PackDamaged(utility, boot, boot ? BootHex : MainHex);
      break;
    }
    case World::PieceOutsideFile: {
      package::PackageInfo info = package::ReadPackageFile(utility.File())->info;
      info.MainLength = static_cast<std::int32_t>(std::filesystem::file_size(utility.File()));
      Bytes bytes = ReadBytes(utility.File());
      RewriteTrailer(bytes, info);
      WriteBytes(utility.File(), bytes);
      break;
    }
    case World::FullDiskWhileExpanding: {
      const std::int32_t archive = package::ReadPackageFile(utility.File())->info.MainLength;
      fullDisk.emplace((archive + fault.mainHex.size()) / 2);
      break;
    }
    case World::DriveCMissing:
      ::setenv("TESSARY_DRIVE_C", sandbox.Path("missing/drive-c").c_str(), 1);
      break;
    case World::ReadOnlyTrailerCopy:
      std::filesystem::create_directory(driveC);
      WriteBytes(driveC + "/~1~w~1~z.$$$", testing_support::ToBytes("not ours"));
      ::chmod((driveC + "/~1~w~1~z.$$$").c_str(), 0400);
      break;
    case World::WorkingDirectoryGone:
      std::filesystem::remove(sandbox.Work());
      break;
  }

  UpgradeRun run(utility.File());
  const sim::SimulatedModem& modem = run.Ports().AddModem(2, fault.modem);
  PlayUser(run);
  std::optional<int> secondStatus;
  Lines secondBoxes;
  Lines secondLog;
  if (fault.world == World::SecondInstance) {
    // Its box is closed by a stop signal, whose clean-up must not reach the first one's files.
    run.User().WhenLogLine(run.Form1().Memo1, "Programming FLASHROM on COM2.", [&] {
      UpgradeRun second(utility.File());
      second.User().WhenModal([&](platform::Form& box) {
        secondBoxes.push_back(dynamic_cast<platform::MessageBoxForm&>(box).Text());
        second.StopSignals().Send(platform::StopSignal::Terminate);
      });
      secondStatus = second.Run();
      secondLog = second.Log();
    });
  }
  EXPECT_EQ(run.Run(), fault.exitStatus);
  fullDisk.reset();

  const std::string driveCFolder =
      fault.world == World::DriveCMissing ? sandbox.Path("missing/drive-c") : driveC;
  Lines expectedBoxes;
  for (const std::string& box : fault.boxes)
    expectedBoxes.push_back(WithDriveC(box, driveCFolder));
  EXPECT_EQ(run.Log(), fault.log);
  EXPECT_EQ(boxes_, expectedBoxes);
  EXPECT_EQ(run.Sound().Playbacks().size(),
            Contains(boxes_, "Incorrect flash utility for modem.") ? 1u : 0u);

  std::vector<std::string> received;
  for (const sim::ReceivedImage& image : modem.Images())
    received.push_back(image.hexBytes);
  EXPECT_TRUE(received == fault.images) << "the modem holds other bytes than expected";
  const bool reported = Contains(run.Log(), Incomplete) || Contains(run.Log(), NotProgrammed);
  for (const std::string& image : received) {
    const bool whole = image == fault.mainHex || (fault.withBoot && image == BootHex);
    EXPECT_TRUE(whole || reported) << "an incomplete image that the log does not report";
  }

  EXPECT_FALSE(run.Form1().ApdComPort1.Open());
  EXPECT_EQ(utility.FilesLeft(), fault.filesLeft);
  if (fault.world == World::SecondInstance) {
    EXPECT_EQ(secondStatus, app::ExitWrongUsage);
    EXPECT_EQ(secondBoxes, Lines{app::DriveCInUseText(driveC)});
    EXPECT_EQ(secondLog, Lines{});
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(Faults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
