/*
 * Tests the firmware package reader that works on the tail of the flash utility's own program
 * file. The reader decodes and applies the trailer, copies the boot and main archives and the
 * alert sound to temporary files, expands the archives to Intel HEX and checks them, rejects the
 * utility, and clears leftovers. Each test writes a program file, wraps it in a PackageHarness and
 * mostly runs TakeTrailer first, because extraction and checking use the settings the trailer
 * applied. Results are read from the returned ArchiveOutcome, the harness's logged lines and
 * listings of the sandbox's drive C and working folders. The failure codes are -1 for an
 * unreadable program, -2 for a piece outside the file, -3 for a failed expansion and -4 for an
 * image that is not well-formed Intel HEX.
 */
#include "package/firmware_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package/alert_sound.h"
#include "package/temporary_files.h"
#include "platform/exceptions.h"
#include "platform/file_errors.h"
#include "platform/virtual/scripted_user.h"
#include "platform/windows_paths.h"
#include "tests/package/package_harness.h"
#include "tests/package/package_samples.h"
#include "tests/support/file_size_limit.h"

namespace package_test {
namespace {

using package::ArchiveOutcome;
using package::PackageInfo;

// The last logged line after a successful extract of the boot (1) and of the main (2) archive; the
// double spaces belong to the expected text.
constexpr char PassedLine1[] = "Flash data integrity check passed..  (1)";
constexpr char PassedLine2[] = "Flash data integrity check passed..  (2)";

// The line logged when a pass ends; FailedLine("-2") gives the text ending in "Failure code  -2",
// with the code appended after two spaces.
std::string FailedLine(const std::string& code) {
  return "Flash data integrity check failed.  Failure code  " + code;
}

// Each test gets its own sandbox, so the file listings it checks start empty and hold only what
// the code under test left.
class FirmwarePackageTest : public ::testing::Test {
 protected:
  // Writes the program file; the trailer describes the pieces truthfully unless info says
  // otherwise through lying lengths.
  std::string WriteProgram(const Bytes& boot, const Bytes& main, const PackageInfo& info) {
    // The program file is the executable, then the sound, boot and main pieces, then the trailer
    // built from info, all as one byte string.
    WriteBytes(program_, ProgramBytes(executable_, sound_, boot, main, info));
    return program_;
  }
  std::string WriteProgram(const Bytes& boot, const Bytes& main) {
    // Writes lengths that match the pieces: a 9000-byte boot and a 3000-byte main give BootLength
    // 9000 and MainLength 3000.
    return WriteProgram(boot, main, WithLengths(info_, boot.size(), main.size()));
  }
  // Archive and HEX temporary files land in the sandbox's drive C folder, the alert sound in its
  // working folder.
  std::string InDriveC(const std::string& name) const { return sandbox_.DriveC() + "/" + name; }

  // Step 0's part: the trailer read, decoded and applied.
  static void TakeTrailer(PackageHarness& harness) {
    package::FirmwarePackage package = harness.Package();
    package.ReadPackageTrailer();
    package.DecodePackageTrailer();
    package.ApplyPackageSettings();
  }

  TempFolder sandbox_{TempFolder::Sandbox};
  // The program file the harness reads its package from, inside the sandbox.
  std::string program_ = sandbox_.Path("tessary-flash");
  Bytes executable_ = Pattern(5000, 1);
  // The built-in sound, so ExtractAlertSound can be compared byte for byte with what was written.
  Bytes sound_ = package::BuiltInAlertSound();
  // Product name and IgnoreModel set; every other field keeps PackageInfo's defaults.
  PackageInfo info_ = [] {
    PackageInfo i;
    i.ProductName = "Tessary 56K";
    i.IgnoreModel = true;
    return i;
  }();
};

// --- Trailer -------------------------------------------------------------------------------

TEST_F(FirmwarePackageTest, ReadsTheTrailerThroughACopyThatIsRemoved) {
  // Real pieces of 9000 and 3000 bytes, so the trailer read back must carry exactly those lengths.
  WriteProgram(Pattern(9000, 2), Pattern(3000, 3));
  PackageHarness harness(program_);
  EXPECT_TRUE(harness.Package().ReadPackageTrailer());
  // The buffer holds the encoded trailer, and neither folder keeps the copy that was read.
  EXPECT_EQ(harness.state.TrailerBuffer, package::EncodeTrailer(WithLengths(info_, 9000, 3000)));
  EXPECT_TRUE(Listing(sandbox_.Work()).empty());
  EXPECT_TRUE(Listing(sandbox_.DriveC()).empty());
}

// The copy goes to drive C:, so a working directory that takes no files (here one that was
// removed, which stops root too) does not stop the start.
TEST_F(FirmwarePackageTest, TheTrailerCopyNeedsNoWritableWorkingDirectory) {
  // An empty boot piece; only the main piece is written.
  WriteProgram({}, Pattern(3000, 3));
  // Removing the working folder leaves only drive C for the trailer copy.
  std::filesystem::remove(sandbox_.Work());
  PackageHarness harness(program_);
  EXPECT_TRUE(harness.Package().ReadPackageTrailer());
  EXPECT_TRUE(Listing(sandbox_.DriveC()).empty());
}

// A program that is missing or shorter than a trailer must leave every setting at its zero value
// and no copy behind.
TEST_F(FirmwarePackageTest, UnreadableProgramGivesTheZeroPackage) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"missing", [] {}},
      {"shorter than a trailer", [&] { WriteBytes(program_, Pattern(100, 4)); }},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file so that "missing" really has no file.
    std::filesystem::remove(program_);
    c.prepare();
    PackageHarness harness(program_);
    EXPECT_FALSE(harness.Package().ReadPackageTrailer()) << c.name;
    // Decode and apply still run on the buffer the failed read left untouched.
    TakeTrailer(harness);
    EXPECT_EQ(harness.state.settings.BootLength, 0) << c.name;
    EXPECT_EQ(harness.state.settings.MainLength, 0) << c.name;
    EXPECT_EQ(harness.state.settings.ProductName, "") << c.name;
    // The zero package's language 0 still gives index 1, the same language + 1 rule the language
    // test checks.
    EXPECT_EQ(harness.state.settings.LanguageIndex, 1) << c.name;
    EXPECT_FALSE(harness.state.info.IgnoreModel) << c.name;
    EXPECT_TRUE(Listing(sandbox_.DriveC()).empty()) << c.name << ": trailer copy left";
  }
}

// No program file is written here, so the read fails.
TEST_F(FirmwarePackageTest, FailedReadKeepsTheEarlierTrailer) {
  PackageHarness harness(program_);  // no program file
  // Prefilled with 7 so a failed read can be seen to keep the buffer as it was.
  harness.state.TrailerBuffer.fill(7);
  EXPECT_FALSE(harness.Package().ReadPackageTrailer());
  EXPECT_EQ(harness.state.TrailerBuffer[0], 7);
}

TEST_F(FirmwarePackageTest, LanguageSetsTheIndexAndOnlyItalianTheHeading) {
  // Languages 0..4: the index is always language + 1 (0 gives 1, 3 gives 4), and only language 3
  // puts the Italian heading on label6.
  for (std::uint8_t language = 0; language < 5; ++language) {
    PackageInfo withLanguage = info_;
    withLanguage.Language = language;
    WriteProgram({}, Pattern(100, 5), WithLengths(withLanguage, 0, 100));
    PackageHarness harness(program_);
    TakeTrailer(harness);
    EXPECT_EQ(harness.state.settings.LanguageIndex, language + 1);
    EXPECT_EQ(harness.label6.Caption(),
              language == 3 ? "Tipi Di Modem Installato" : "Modem Type Installed");
  }
}

// Decoding succeeds, so the range check lies in applying the settings.
TEST_F(FirmwarePackageTest, Language255IsARangeError) {
  PackageInfo badLanguage = info_;
  badLanguage.Language = 255;
  WriteProgram({}, Pattern(100, 5), WithLengths(badLanguage, 0, 100));
  PackageHarness harness(program_);
  package::FirmwarePackage package = harness.Package();
  package.ReadPackageTrailer();
  package.DecodePackageTrailer();
  // Language 255 makes ApplyPackageSettings throw ERangeError instead of setting an index.
  EXPECT_THROW(package.ApplyPackageSettings(), platform::ERangeError);
}

TEST_F(FirmwarePackageTest, AppliedSettingsAndDump) {
  PackageInfo full = info_;
  full.BootModel = "xx518200";
  full.MainModel = "yy518200";
  // Model codes and true lengths together, so every applied field can be checked.
  WriteProgram(Pattern(9000, 2), Pattern(3000, 3), WithLengths(full, 9000, 3000));
  PackageHarness harness(program_);
  TakeTrailer(harness);
  const package::PackageSettings& settings = harness.state.settings;
  EXPECT_EQ(settings.BootLength, 9000);
  EXPECT_EQ(settings.MainLength, 3000);
  EXPECT_EQ(settings.BootModel, "xx518200");
  EXPECT_EQ(settings.MainModel, "yy518200");
  EXPECT_EQ(settings.ProductName, "Tessary 56K");
  harness.Package().LogPackageInfo();
  ASSERT_EQ(harness.Lines().size(), 9u);
  EXPECT_EQ(harness.Lines()[0], "Boot Length  = 9000");
  EXPECT_EQ(harness.Lines()[6], "ATI3 Response= Tessary 56K");
}

// --- Copies out of the tail ------------------------------------------------------------------

// Every piece is copied with exactly its length, a boot archive outside 8193..10240 bytes too.
TEST_F(FirmwarePackageTest, CopiesExactlyEachPiece) {
  struct Case {
    const char* name;
    std::size_t boot;
    std::size_t main;
  };
  // Boot sizes 100 and 20000 lie outside 8193..10240 and are still copied; a main of 0 bytes is
  // copied as an empty file.
  const std::vector<Case> cases = {
      {"main 269730", 0, 269730}, {"main 4096", 0, 4096},      {"main 0", 0, 0},
      {"boot 9387", 9387, 2000},  {"boot 10240", 10240, 2048}, {"boot 8193", 8193, 1},
      {"boot 100", 100, 3000},    {"boot 20000", 20000, 3000},
  };
  // Each case ends with DeleteTemporaryFiles, so the next case finds no file of the last one.
  for (const Case& c : cases) {
    const Bytes boot = Pattern(c.boot, 11);
    const Bytes main = Pattern(c.main, 13);
    WriteProgram(boot, main);
    PackageHarness harness(program_);
    TakeTrailer(harness);
    package::FirmwarePackage package = harness.Package();
    // A boot length of 0 means there is no boot pass, so only the main archive is extracted.
    if (c.boot > 0) {
      EXPECT_EQ(package.ExtractBootArchive(), ArchiveOutcome::Ready) << c.name;
      // The boot archive goes to ~1~Z~6~Z.$$$ and the main archive to ~1~Z~6~1.$$$, both on drive
      // C.
      EXPECT_EQ(ReadBytes(InDriveC("~1~Z~6~Z.$$$")), boot) << c.name;
    }
    EXPECT_EQ(package.ExtractMainArchive(), ArchiveOutcome::Ready) << c.name;
    EXPECT_EQ(ReadBytes(InDriveC("~1~Z~6~1.$$$")), main) << c.name;
    ASSERT_TRUE(package.ExtractAlertSound()) << c.name;
    // The sound goes to the working folder, not drive C.
    EXPECT_EQ(ReadBytes(sandbox_.Work() + "/~W~T~F~9.WAV"), sound_) << c.name;
    package.DeleteTemporaryFiles();
  }
}

// --- A whole pass --------------------------------------------------------------------------

TEST_F(FirmwarePackageTest, TemporaryFilesThroughBothPasses) {
  // Real HEX texts packed by Archive, so expansion can give back the exact text.
  const std::string bootHex = IntelHexImage(400, 1);
  const std::string mainHex = IntelHexImage(3000, 2);
  WriteProgram(Archive(sandbox_, bootHex, "boot.hex"), Archive(sandbox_, mainHex, "main.hex"));
  PackageHarness harness(program_);
  TakeTrailer(harness);
  package::FirmwarePackage package = harness.Package();
  // A reference into the harness state, so it shows the names and size each extract and expand
  // call has just set.
  const package::PassFiles& pass = harness.state.pass;

  // Member pointers let both passes run through one body of checks.
  struct Pass {
    const char* name;
    ArchiveOutcome (package::FirmwarePackage::*extract)();
    ArchiveOutcome (package::FirmwarePackage::*expand)();
    std::string archive;
    std::string hex;
    std::string passedLine;
    // A reference to bootHex or mainHex, which outlive the loop.
    const std::string& content;
  };
  const std::vector<Pass> passes = {
      {"boot", &package::FirmwarePackage::ExtractBootArchive,
       &package::FirmwarePackage::ExpandBootArchive, InDriveC("~1~Z~6~Z.$$$"),
       InDriveC("~1~Z~6~X.$$$"), PassedLine1, bootHex},
      {"main", &package::FirmwarePackage::ExtractMainArchive,
       &package::FirmwarePackage::ExpandMainArchive, InDriveC("~1~Z~6~1.$$$"),
       InDriveC("~1~Z~6~2.$$$"), PassedLine2, mainHex},
  };
  for (const Pass& p : passes) {
    // Extraction logs the pass's success line, records the archive and HEX names and leaves the
    // archive read-only for its owner (0400).
    EXPECT_EQ((package.*p.extract)(), ArchiveOutcome::Ready) << p.name;
    EXPECT_EQ(harness.Lines().back(), p.passedLine) << p.name;
    EXPECT_EQ(pass.ArchiveFileName, p.archive) << p.name;
    EXPECT_EQ(pass.HexFileName, p.hex) << p.name;
    EXPECT_EQ(Mode(p.archive), 0400) << p.name;

    // Expansion deletes the archive and writes the HEX file read-only, its size recorded in
    // HexFileSize.
    EXPECT_EQ((package.*p.expand)(), ArchiveOutcome::Ready) << p.name;
    EXPECT_FALSE(std::filesystem::exists(p.archive)) << p.name;
    EXPECT_EQ(Mode(p.hex), 0400) << p.name;
    EXPECT_EQ(ReadBytes(p.hex), ToBytes(p.content)) << p.name;
    EXPECT_EQ(pass.HexFileSize, static_cast<std::int32_t>(p.content.size())) << p.name;

    // The step machine's end of the pass.
    EXPECT_TRUE(package::RemoveTemporaryFile(pass.HexFileName)) << p.name;
    // With the HEX file removed drive C is empty again, so the main pass starts from nothing.
    EXPECT_TRUE(Listing(sandbox_.DriveC()).empty()) << p.name;
  }
  // Neither pass touches the working folder.
  EXPECT_TRUE(Listing(sandbox_.Work()).empty());
}

// --- Packages that must not reach the modem ------------------------------------------------

TEST_F(FirmwarePackageTest, UnreadableProgramEndsThePass) {
  // The trailer is applied while the file exists; only the extract calls find it gone.
  WriteProgram(Pattern(9000, 2), Pattern(3000, 3));
  PackageHarness harness(program_);
  TakeTrailer(harness);
  std::filesystem::remove(program_);
  package::FirmwarePackage package = harness.Package();
  for (auto extract : {&package::FirmwarePackage::ExtractBootArchive,
                       &package::FirmwarePackage::ExtractMainArchive}) {
    // Both passes fail alike: ProgramFileUnreadable and code -1, with no copy made.
    EXPECT_EQ((package.*extract)(), ArchiveOutcome::ProgramFileUnreadable);
    EXPECT_EQ(harness.Lines().back(), FailedLine("-1"));
  }
  EXPECT_TRUE(Listing(sandbox_.DriveC()).empty());
}

// Lengths that place a piece before the start of the file end the pass without a copy.
TEST_F(FirmwarePackageTest, PieceOutsideTheFileEndsThePass) {
  // The lengths are overwritten after the trailer is applied, so each case sets its own piece
  // positions in a 100-byte main file.
  struct Case {
    const char* name;
    std::int32_t boot;
    std::int32_t main;
    ArchiveOutcome (package::FirmwarePackage::*extract)();
  };
  // 0x7FFFFFFF is the int32 maximum; with both lengths at it, their sum does not fit in 32 bits.
  const std::vector<Case> cases = {
      {"main too long", 0, 2'000'000, &package::FirmwarePackage::ExtractMainArchive},
      {"main at most", 0, 0x7FFFFFFF, &package::FirmwarePackage::ExtractMainArchive},
      {"boot too long", 2'000'000, 100, &package::FirmwarePackage::ExtractBootArchive},
      {"boot and main past the start", 0x7FFFFFFF, 0x7FFFFFFF,
       &package::FirmwarePackage::ExtractBootArchive},
  };
  for (const Case& c : cases) {
    WriteProgram({}, Pattern(100, 3), WithLengths(info_, 0, 0));
    PackageHarness harness(program_);
    TakeTrailer(harness);
    harness.state.settings.BootLength = c.boot;
    harness.state.settings.MainLength = c.main;
    package::FirmwarePackage package = harness.Package();
    EXPECT_EQ((package.*c.extract)(), ArchiveOutcome::PackageDamaged) << c.name;
    // Exactly one line is logged, with code -2, and nothing is written.
    EXPECT_EQ(harness.Lines(), std::vector<std::string>{FailedLine("-2")}) << c.name;
    EXPECT_TRUE(Listing(sandbox_.DriveC()).empty()) << c.name;
    // The sound's copy is refused as well, and the working folder stays empty.
    EXPECT_FALSE(package.ExtractAlertSound()) << c.name;
    EXPECT_TRUE(Listing(sandbox_.Work()).empty()) << c.name;
  }
}

// Writes size into bytes 13..16 of the archive, least significant first, which the test treats as
// the header's uncompressed size; 0x01020304 gives 04 03 02 01.
Bytes WithUncompressedSize(Bytes archive, std::int32_t size) {
  for (int i = 0; i < 4; ++i)
    archive[13 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return archive;
}

// The codec neither notices a damaged stream nor checks sizes: the expanded file is checked
// against the archive header and as Intel HEX before it may go to the modem.
TEST_F(FirmwarePackageTest, DamagedImageIsDeletedAndEndsThePass) {
  const std::string hex = IntelHexImage(200);
  const Bytes good = Archive(sandbox_, hex);
  std::string badChecksum = hex;
  // Flips one digit of the first record, so its checksum no longer matches while the archive
  // around it stays intact.
  badChecksum[9] = badChecksum[9] == '0' ? '1' : '0';
  Bytes cutOff = good;
  // Dropping the last 40 bytes ends the compressed stream early.
  cutOff.resize(good.size() - 40);
  struct Case {
    const char* name;
    Bytes archive;
    std::string code;
  };
  // Archive-level faults give -3 and faults in the expanded HEX give -4; "no end record" drops the
  // last 13 characters, exactly ":00000001FF\r\n".
  const std::vector<Case> cases = {
      {"size above the header's", WithUncompressedSize(good, static_cast<int>(hex.size()) + 1),
       "-3"},
      {"size below the header's", WithUncompressedSize(good, static_cast<int>(hex.size()) - 1),
       "-3"},
      {"stream cut off", cutOff, "-3"},
      {"not an archive", ToBytes(hex), "-3"},
      {"empty piece", {}, "-3"},
      {"bad checksum", Archive(sandbox_, badChecksum), "-4"},
      {"not Intel HEX", Archive(sandbox_, "Hello, modem.\r\n"), "-4"},
      {"no end record", Archive(sandbox_, hex.substr(0, hex.size() - 13)), "-4"},
  };
  for (const Case& c : cases) {
    WriteProgram({}, c.archive);
    PackageHarness harness(program_);
    TakeTrailer(harness);
    package::FirmwarePackage package = harness.Package();
    // The check before the first pass finds the same fault, and writes nothing.
    EXPECT_EQ(package.CheckPackageIntegrity(false, true), ArchiveOutcome::PackageDamaged) << c.name;
    EXPECT_EQ(harness.Lines(), std::vector<std::string>{FailedLine(c.code)}) << c.name;
    EXPECT_TRUE(Listing(sandbox_.DriveC()).empty()) << c.name;
    // Extraction only copies bytes, so it succeeds; expansion finds the fault, deletes what it
    // wrote and ends the pass.
    ASSERT_EQ(package.ExtractMainArchive(), ArchiveOutcome::Ready) << c.name;
    EXPECT_EQ(package.ExpandMainArchive(), ArchiveOutcome::PackageDamaged) << c.name;
    EXPECT_EQ(harness.Lines().back(), FailedLine(c.code)) << c.name;
    EXPECT_TRUE(Listing(sandbox_.DriveC()).empty()) << c.name;
  }
}

// --- Files that are not this run's, and half-written ones ---------------------------------

// A file the program refused to replace is someone else's: the clean-up that follows must not
// delete it.
TEST_F(FirmwarePackageTest, AFileItCouldNotReplaceStaysAsItWas) {
  // Both cases find a read-only file with foreign content already at the name they want to write.
  WriteProgram({}, Pattern(3000, 3));
  struct Case {
    const char* name;
    std::string path;
    std::function<void(PackageHarness&)> run;
  };
  const std::vector<Case> cases = {
      {"trailer copy", platform::LocalPath(package::TrailerTempFile),
       [](PackageHarness& harness) {
         EXPECT_THROW(harness.Package().ReadPackageTrailer(), platform::EInOutError);
       }},
      {"alert sound", sandbox_.Work() + "/~W~T~F~9.WAV",
       [](PackageHarness& harness) {
         TakeTrailer(harness);
         // The rejection meets the taken sound file; its box is answered OK so RejectUtility runs
         // to its end.
         platform::ScriptedUser user(harness.loop, harness.app);
         user.WhenModal([](platform::Form& box) { platform::ScriptedUser::AnswerOk(box); });
         harness.Package().RejectUtility();
       }},
  };
  for (const Case& c : cases) {
    PackageHarness harness(program_);
    // The foreign file is written and made read-only before the code under test runs.
    WriteBytes(c.path, ToBytes("not the program's"));
    ::chmod(c.path.c_str(), 0400);
    c.run(harness);
    EXPECT_EQ(ReadBytes(c.path), ToBytes("not the program's")) << c.name;
    EXPECT_EQ(Mode(c.path), 0400) << c.name;
    // Removed by the test itself so the next case starts clean.
    std::filesystem::remove(c.path);
  }
}

// Deleting a temporary name removes that name only: a file linked to it keeps its mode.
TEST_F(FirmwarePackageTest, DeletionLeavesAHardLinkedFileAsItWas) {
  // The user's file is 0644, and a hard link under the main archive's temporary name shares it.
  const std::string notes = sandbox_.Path("notes");
  WriteBytes(notes, ToBytes("the user's"));
  ::chmod(notes.c_str(), 0644);
  std::filesystem::create_directory(sandbox_.DriveC());
  std::filesystem::create_hard_link(notes, InDriveC("~1~Z~6~1.$$$"));
  PackageHarness harness(program_);
  // Only the link's name goes; the shared content and mode stay as they were.
  harness.Package().DeleteTemporaryFiles();
  EXPECT_TRUE(Listing(sandbox_.DriveC()).empty());
  EXPECT_EQ(Mode(notes), 0644);
  EXPECT_EQ(ReadBytes(notes), ToBytes("the user's"));
}

// A write that fails half-way, as on a full disk, raises the disk write error and leaves no
// half-written temporary file.
TEST_F(FirmwarePackageTest, AFailedWriteLeavesNothingBehind) {
  const std::string hex = IntelHexImage(3000);
  const Bytes archive = Archive(sandbox_, hex);
  // A 3000-record main image packed alone, so each case's limit falls within a different step.
  WriteProgram({}, archive);
  struct Case {
    const char* name;
    rlim_t limit;
    std::function<void(package::FirmwarePackage&)> run;
  };
  // Limits: 100 bytes stops the trailer copy, half the archive stops the archive copy, and the
  // archive size plus 1000 lets the copy finish but stops the expansion.
  const std::vector<Case> cases = {
      {"trailer copy", 100, [](package::FirmwarePackage& p) { p.ReadPackageTrailer(); }},
      {"archive copy", archive.size() / 2,
       [](package::FirmwarePackage& p) { (void)p.ExtractMainArchive(); }},
      {"expansion", archive.size() + 1000,
       [](package::FirmwarePackage& p) {
         (void)p.ExtractMainArchive();
         (void)p.ExpandMainArchive();
       }},
  };
  for (const Case& c : cases) {
    PackageHarness harness(program_);
    TakeTrailer(harness);
    package::FirmwarePackage package = harness.Package();
    try {
      // The limit lives only inside the try block, so the listings below are checked without it.
      const testing_support::FileSizeLimit fullDisk(c.limit);
      c.run(package);
      // Reached only if the step finished without throwing.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const platform::EInOutError& error) {
      // The error must carry the disk write code, not some other I/O code.
      EXPECT_EQ(error.ErrorCode(), platform::ErrorDiskWrite) << c.name;
    }
    EXPECT_TRUE(Listing(sandbox_.DriveC()).empty()) << c.name;
    EXPECT_TRUE(Listing(sandbox_.Work()).empty()) << c.name;
  }
}

// The whole package before the first pass: only the images of the passes that will run, each
// expanded in memory, and not a line logged for a sound package.
TEST_F(FirmwarePackageTest, PackageCheckCoversThePassesThatWillRun) {
  const Bytes goodBoot = Archive(sandbox_, IntelHexImage(400, 1), "boot.hex");
  const Bytes goodMain = Archive(sandbox_, IntelHexImage(3000, 2), "main.hex");
  const Bytes damaged = Archive(sandbox_, "Hello, modem.\r\n");
  struct Case {
    const char* name;
    const Bytes& boot;
    const Bytes& main;
    bool bootPass;
    bool mainPass;
    std::vector<std::string> log;
  };
  // A damaged image in a pass that will not run is not checked, so it logs nothing and the outcome
  // is Ready.
  const std::vector<Case> cases = {
      {"both sound", goodBoot, goodMain, true, true, {}},
      {"main damaged", goodBoot, damaged, true, true, {FailedLine("-4")}},
      {"boot damaged", damaged, goodMain, true, true, {FailedLine("-4")}},
      {"boot damaged but not flashed", damaged, goodMain, false, true, {}},
      {"main damaged but not flashed", goodBoot, damaged, true, false, {}},
  };
  for (const Case& c : cases) {
    WriteProgram(c.boot, c.main);
    PackageHarness harness(program_);
    TakeTrailer(harness);
    // The outcome is Ready exactly when no line is expected, and PackageDamaged otherwise.
    const ArchiveOutcome outcome = harness.Package().CheckPackageIntegrity(c.bootPass, c.mainPass);
    EXPECT_EQ(outcome, c.log.empty() ? ArchiveOutcome::Ready : ArchiveOutcome::PackageDamaged)
        << c.name;
    EXPECT_EQ(harness.Lines(), c.log) << c.name;
    EXPECT_TRUE(Listing(sandbox_.DriveC()).empty()) << c.name;
    EXPECT_TRUE(Listing(sandbox_.Work()).empty()) << c.name;
  }
}

TEST_F(FirmwarePackageTest, PackageCheckOfAnUnreadableOrShortProgram) {
  WriteProgram({}, Pattern(100, 3), WithLengths(info_, 0, 0));
  PackageHarness harness(program_);
  TakeTrailer(harness);
  // 2,000,000 bytes place the main piece before the start of a small file.
  harness.state.settings.MainLength = 2'000'000;
  EXPECT_EQ(harness.Package().CheckPackageIntegrity(false, true), ArchiveOutcome::PackageDamaged);
  // The same check without the file gives ProgramFileUnreadable; the log keeps both lines in
  // order, -2 then -1.
  std::filesystem::remove(program_);
  EXPECT_EQ(harness.Package().CheckPackageIntegrity(false, true),
            ArchiveOutcome::ProgramFileUnreadable);
  EXPECT_EQ(harness.Lines(), (std::vector<std::string>{FailedLine("-2"), FailedLine("-1")}));
}

// --- Rejection -----------------------------------------------------------------------------

struct BoxSeen {
  // The message box text as shown.
  std::string text;
  platform::MessageIcon icon = platform::MessageIcon::None;
  // Whether the player was sounding while the box was open.
  bool playing = false;
  // The mode of the sound file while the box was open; -1 until the box is seen.
  int soundFileMode = -1;
};

// Runs RejectUtility, answering its box, and reports what the user saw.
BoxSeen Reject(PackageHarness& harness, const std::string& soundPath) {
  BoxSeen seen;
  platform::ScriptedUser user(harness.loop, harness.app);
  // The snapshot is taken inside the modal handler, so it shows the state while the box is up.
  user.WhenModal([&](platform::Form& box) {
    const auto& messageBox = dynamic_cast<platform::MessageBoxForm&>(box);
    seen = {messageBox.Text(), messageBox.Icon(), harness.player.Playing(), Mode(soundPath)};
    // Answering OK lets RejectUtility go on to its clean-up.
    platform::ScriptedUser::AnswerOk(box);
  });
  harness.Package().RejectUtility();
  return seen;
}

TEST_F(FirmwarePackageTest, RejectionPlaysTheAlertDuringTheBoxAndCleansUp) {
  WriteProgram(Pattern(9000, 2), Pattern(3000, 3));
  PackageHarness harness(program_);
  TakeTrailer(harness);
  harness.DebugMode = true;
  const std::string soundPath = sandbox_.Work() + "/~W~T~F~9.WAV";

  const BoxSeen seen = Reject(harness, soundPath);
  EXPECT_EQ(seen.text, "Incorrect flash utility for modem.");
  EXPECT_EQ(seen.icon, platform::MessageIcon::Error);
  EXPECT_TRUE(seen.playing);
  // The sound file is read-only while it plays.
  EXPECT_EQ(seen.soundFileMode, 0400);
  // Exactly one playback, of the package's own sound bytes.
  ASSERT_EQ(harness.sound.Playbacks().size(), 1u);
  EXPECT_EQ(ToBytes(harness.sound.Playbacks()[0].bytes), sound_);
  // Playback has stopped once the box is closed.
  EXPECT_FALSE(harness.player.Playing());
  EXPECT_EQ(harness.Lines(), std::vector<std::string>{"Extracting WAV file."});
  // The search window goes first, then the main window closes.
  EXPECT_EQ(harness.windowActions,
            (std::vector<std::string>{"DestroySearchWindow", "CloseMainWindow"}));
  // The sound file is gone after the rejection.
  EXPECT_TRUE(Listing(sandbox_.Work()).empty());
}

// Without a sound the rejection still shows its box, cleans up and ends the program.
TEST_F(FirmwarePackageTest, RejectionWithoutSound) {
  struct Case {
    const char* name;
    bool programFile;
    bool soundDevice;
  };
  const std::vector<Case> cases = {
      {"program file unreadable", false, true},
      {"no sound device", true, false},
  };
  for (const Case& c : cases) {
    // The first case has no program file at all; the second has one but a harness without a sound
    // device.
    std::filesystem::remove(program_);
    if (c.programFile) WriteProgram({}, Pattern(3000, 3));
    PackageHarness harness(program_, c.soundDevice);
    TakeTrailer(harness);
    const BoxSeen seen = Reject(harness, sandbox_.Work() + "/~W~T~F~9.WAV");
    EXPECT_EQ(seen.text, "Incorrect flash utility for modem.") << c.name;
    // No sound plays, yet the box text, window actions and clean-up are the same.
    EXPECT_FALSE(seen.playing) << c.name;
    EXPECT_EQ(harness.windowActions,
              (std::vector<std::string>{"DestroySearchWindow", "CloseMainWindow"}))
        << c.name;
    EXPECT_TRUE(Listing(sandbox_.Work()).empty()) << c.name;
  }
}

// --- Leftovers -----------------------------------------------------------------------------

TEST_F(FirmwarePackageTest, DeleteTemporaryFilesRemovesReadOnlyLeftovers) {
  // With nothing to delete, DeleteTemporaryFiles logs nothing.
  PackageHarness harness(program_);
  package::FirmwarePackage package = harness.Package();
  package.DeleteTemporaryFiles();  // nothing there: nothing happens
  EXPECT_TRUE(harness.Lines().empty());

  // The seven names the deletion knows: one WAV in the working folder and six files on drive C.
  const std::vector<std::string> leftovers = {
      sandbox_.Work() + "/~W~T~F~9.WAV", InDriveC("~1~Z~6~1.$$$"), InDriveC("~1~W~1~Z.$$$"),
      InDriveC("~1~W~1~X.$$$"),          InDriveC("~1~Z~6~2.$$$"), InDriveC("~1~Z~6~Z.$$$"),
      InDriveC("~1~Z~6~X.$$$"),
  };
  for (const std::string& path : leftovers) {
    WriteBytes(path, Pattern(10, 1));
    package::MarkTemporary(path);
    // MarkTemporary leaves each file read-only, as the program's own temporary files are.
    ASSERT_EQ(Mode(path), 0400);
  }
  // Differs from ~1~W~1~Z.$$$ only in letter case, so it is not one of the known names and stays.
  WriteBytes(InDriveC("~1~w~1~z.$$$"), Pattern(10, 1));  // not one of the program's leftovers

  package.DeleteTemporaryFiles();
  EXPECT_EQ(Listing(sandbox_.DriveC()), std::vector<std::string>{"~1~w~1~z.$$$"});
  EXPECT_TRUE(Listing(sandbox_.Work()).empty());
  EXPECT_TRUE(harness.Lines().empty());
}

// Drive C is a symbolic link to another folder; the deletion passes over it without throwing.
TEST_F(FirmwarePackageTest, DeleteTemporaryFilesPassesOverARefusedDriveC) {
  std::filesystem::create_directory(sandbox_.Path("elsewhere"));
  std::filesystem::create_directory_symlink(sandbox_.Path("elsewhere"), sandbox_.DriveC());
  WriteBytes(sandbox_.Path("elsewhere/~1~Z~6~1.$$$"), Pattern(10, 1));
  WriteBytes(sandbox_.Work() + "/~W~T~F~9.WAV", Pattern(10, 1));
  PackageHarness harness(program_);
  EXPECT_NO_THROW(harness.Package().DeleteTemporaryFiles());
  EXPECT_TRUE(Listing(sandbox_.Work()).empty());
  // The file behind the link stays, while the working folder is still cleared.
  EXPECT_EQ(Listing(sandbox_.Path("elsewhere")), std::vector<std::string>{"~1~Z~6~1.$$$"});
}

}  // namespace
}  // namespace package_test
