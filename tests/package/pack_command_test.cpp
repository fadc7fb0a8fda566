/*
 * Runs the tessary-pack command in-process through RunPackCommand, capturing its status and its
 * standard output and error. The packaged file is then read back with ReadPackageFile and with the
 * flash utility's own FirmwarePackage extraction. The fixture writes a base executable and boot
 * and main HEX files into a sandbox. Run offers only base_ as the default base place, while RunIn
 * takes a whole PackEnvironment, including the strip tool's name. Usage mistakes end with status 2
 * and unusable inputs with status 1. In both cases a file already at the output name must stay
 * unchanged.
 */
#include "tools/tessary-pack/pack_command.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lz/lz_header.h"
#include "package/alert_sound.h"
#include "package/executable_image.h"
#include "package/firmware_package.h"
#include "package/package_file.h"
#include "package/temporary_files.h"
#include "tests/package/package_harness.h"
#include "tests/package/package_samples.h"

namespace package_test {
namespace {

// Boot images by their number of records. A boot archive must be 8193..10240 bytes long:
// 1100 records make one of about 9000 bytes, 300 and 1500 records about 2900 and 12000.
constexpr int InRangeBootRecords = 1100;
// The too-small and too-large boot sizes, in records, used by the range test.
constexpr int TooSmallBootRecords = 300;
constexpr int TooLargeBootRecords = 1500;

// Seed 1, so the boot image differs from the main image's seed 2.
std::string BootImage(int records) {
  return IntelHexImage(records, 1);
}

// The exit status and all text written to standard output and standard error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class PackCommandTest : public ::testing::Test {
 protected:
  // Every test finds the base and both HEX files on disk before it runs.
  PackCommandTest() {
    WriteBytes(base_, executable_);
    WriteBytes(bootHex_, ToBytes(bootText_));
    WriteBytes(mainHex_, ToBytes(mainText_));
  }

  // The default base list holds base_ only, and the strip tool keeps its default.
  Outcome Run(std::vector<std::string> args) const { return RunIn({{base_}}, std::move(args)); }
  static Outcome RunIn(const tessary_pack::PackEnvironment& environment,
                       std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = tessary_pack::RunPackCommand(args, environment, out, err);
    return {status, out.str(), err.str()};
  }

  // The smallest complete command line, with extras appended.
  std::vector<std::string> Args(std::vector<std::string> extra = {}) const {
    // Out, main and product are the three options a command line must give; extras go after them,
    // so Args({"--boot", bootHex_}) has eight items.
    std::vector<std::string> args = {"--out", output_, "--main", mainHex_, "--product", "Tessary"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // What the utility itself makes of the packaged file: the HEX files of both passes, as
  // they stand when each pass hands its file to the modem.
  std::vector<std::string> ExtractedImages() const {
    // Reads the package exactly as the utility does: trailer first, then the boot pass only when
    // BootLength > 0, then the main pass.
    PackageHarness harness(output_);
    package::FirmwarePackage package = harness.Package();
    package.ReadPackageTrailer();
    package.DecodePackageTrailer();
    package.ApplyPackageSettings();
    std::vector<std::string> images;
    // Takes the HEX text and removes the file, so the next pass starts without it.
    const auto takeImage = [&] {
      const Bytes hex = ReadBytes(harness.state.pass.HexFileName);
      images.emplace_back(hex.begin(), hex.end());
      package::RemoveTemporaryFile(harness.state.pass.HexFileName);
    };
    if (harness.state.settings.BootLength > 0) {
      EXPECT_EQ(package.ExtractBootArchive(), package::ArchiveOutcome::Ready);
      EXPECT_EQ(package.ExpandBootArchive(), package::ArchiveOutcome::Ready);
      takeImage();
    }
    EXPECT_EQ(package.ExtractMainArchive(), package::ArchiveOutcome::Ready);
    EXPECT_EQ(package.ExpandMainArchive(), package::ArchiveOutcome::Ready);
    takeImage();
    return images;
  }

  // The executable a packaged file begins with, as a file of its own.
  std::string BaseOf(const std::string& packaged) {
    const Bytes file = ReadBytes(packaged);
    // The sound is the first piece after the executable, so every byte before its offset belongs
    // to the executable.
    const package::PackageFile package = *package::ReadPackageFile(packaged);
    // A counter gives each extracted base its own name, so several in one test do not overwrite
    // one another.
    const std::string path = sandbox_.Path("base-of-" + std::to_string(++basesTaken_));
    WriteBytes(path,
               Bytes(file.begin(), file.begin() + package.tail.sound.OffsetIn(package.fileSize)));
    return path;
  }

  // A tessary-flash executable without symbols and without a package behind it.
  static bool IsStrippedUtility(const std::string& path) {
    platform::File file = platform::File::OpenInput(path);
    // Stripped utility: no package behind it, the utility's note inside it, and no symbols.
    return package::IsBareExecutable(path) && package::CarriesUtilityNote(file) &&
           !package::CarriesSymbols(file);
  }

  std::string StoredName(const package::TailPiece& piece) const {
    const Bytes file = ReadBytes(output_);
    std::array<std::uint8_t, lz::LZHeaderSize> header{};
    // Reads the LZ header at the piece's start and returns the file name it stores.
    std::copy_n(file.begin() + piece.OffsetIn(static_cast<std::int64_t>(file.size())),
                header.size(), header.begin());
    return lz::DecodeLZHeader(header).FileName.Text();
  }

  TempFolder sandbox_{TempFolder::Sandbox};
  int basesTaken_ = 0;
  Bytes executable_ = ReadBytes(TESSARY_FLASH_STAND_IN);  // with symbols
  std::string base_ = sandbox_.Path("tessary-flash");
  std::string bootText_ = BootImage(InRangeBootRecords);
  std::string mainText_ = IntelHexImage(4000, 2);
  // "tessary-boot.hex" has 16 characters, so a stored name cut to 12 is "tessary-boot".
  std::string bootHex_ = sandbox_.Path("tessary-boot.hex");
  std::string mainHex_ = sandbox_.Path("main.hex");
  // Inside an "out" folder the tests create, so a listing of it shows whether anything besides the
  // output was left.
  std::string output_ = sandbox_.Path("out/tessary-flash-pkg");
};

TEST_F(PackCommandTest, RoundTripBootAndMain) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  // Boot and main, with the checks skipped and one country, so no warning is expected on standard
  // error.
  const Outcome outcome = Run(Args({"--boot", bootHex_, "--ignore-model", "--country", "0"}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const package::PackageInfo info = package::ReadPackageFile(output_)->info;
  const std::string packedBase = BaseOf(output_);
  // The report gives the output size, the stripped base size and both archive sizes as read back
  // from the trailer.
  EXPECT_EQ(outcome.out, "tessary-pack: wrote " + output_ + ": " +
                             std::to_string(std::filesystem::file_size(output_)) + " bytes (base " +
                             std::to_string(std::filesystem::file_size(packedBase)) +
                             " bytes stripped, boot archive " + std::to_string(info.BootLength) +
                             " bytes, main archive " + std::to_string(info.MainLength) +
                             " bytes)\n");
  EXPECT_TRUE(IsStrippedUtility(packedBase));
  // Stripping makes the packed base smaller than the input, and the input file itself stays
  // unchanged.
  EXPECT_LT(std::filesystem::file_size(packedBase), executable_.size());
  EXPECT_EQ(ReadBytes(base_), executable_);

  // Both HEX texts come back byte for byte through the utility's own extraction.
  EXPECT_EQ(ExtractedImages(), (std::vector<std::string>{bootText_, mainText_}));
  const std::optional<package::PackageFile> packaged = package::ReadPackageFile(output_);
  ASSERT_TRUE(packaged);
  EXPECT_EQ(StoredName(packaged->tail.boot), "tessary-boot");  // cut to 12 characters
  EXPECT_EQ(StoredName(packaged->tail.main), "main.hex");
  const Bytes file = ReadBytes(output_);
  const auto soundStart = file.begin() + packaged->tail.sound.OffsetIn(packaged->fileSize);
  EXPECT_TRUE(package::IsAlertSound(Bytes(soundStart, soundStart + package::SoundLength)));
  // All three execute bits are set on the output.
  EXPECT_EQ(Mode(output_) & 0111, 0111);
  // The output folder holds the output only; no temporary file is left.
  EXPECT_EQ(Listing(sandbox_.Path("out")), std::vector<std::string>{"tessary-flash-pkg"});
}

TEST_F(PackCommandTest, RoundTripMainOnly) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  ASSERT_EQ(Run(Args()).status, 0);
  EXPECT_EQ(package::ReadPackageFile(output_)->info.BootLength, 0);
  EXPECT_EQ(ExtractedImages(), std::vector<std::string>{mainText_});
}

TEST_F(PackCommandTest, OptionsFillTheTrailer) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  // Mixes the --out=value form with separate values; the product is UTF-8 with é.
  const Outcome outcome = Run({"--out=" + output_,
                               "--main",
                               mainHex_,
                               "--boot",
                               bootHex_,
                               "--product",
                               "Tessary Modem \xC3\xA9",
                               "--boot-model",
                               "xx518200",
                               "--main-model",
                               "yy518200",
                               "--built-for",
                               "Reseller",
                               "--language",
                               "it",
                               "--country",
                               "japan",
                               "--country",
                               "0",
                               "--country",
                               "30"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const package::PackageInfo info = package::ReadPackageFile(output_)->info;
  // The é is stored as the single byte E9.
  EXPECT_EQ(info.ProductName, "Tessary Modem \xE9");
  EXPECT_EQ(info.BootModel, "xx518200");
  EXPECT_EQ(info.MainModel, "yy518200");
  // --ignore-model was not given, so the model checks stay on.
  EXPECT_FALSE(info.IgnoreModel);
  EXPECT_EQ(info.BuiltFor, "Reseller");
  // "it" gives language 3, the index the utility shows in Italian.
  EXPECT_EQ(info.Language, 3);
  std::array<bool, 50> countries{};
  // "japan", 0 and 30 mark countries 1, 0 and 30; the name is matched regardless of case.
  countries[0] = countries[1] = countries[30] = true;
  EXPECT_EQ(info.Countries, countries);
}

TEST_F(PackCommandTest, GivenSoundIsCarried) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  Bytes wav = package::BuiltInAlertSound();
  // The first 44 bytes, the canonical RIFF WAVE header, are kept, so the file still passes as a
  // sound but differs from the built-in one.
  std::fill(wav.begin() + 44, wav.end(), 0x80);
  WriteBytes(sandbox_.Path("alert.wav"), wav);
  ASSERT_EQ(Run(Args({"--sound", sandbox_.Path("alert.wav")})).status, 0);
  PackageHarness harness(output_);
  package::FirmwarePackage package = harness.Package();
  package.ReadPackageTrailer();
  package.DecodePackageTrailer();
  package.ApplyPackageSettings();
  ASSERT_TRUE(package.ExtractAlertSound());
  EXPECT_EQ(ReadBytes(sandbox_.Work() + "/~W~T~F~9.WAV"), wav);
}

TEST_F(PackCommandTest, ShowPrintsTheDumpAndWhereThePiecesLie) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  ASSERT_EQ(Run(Args({"--country", "US/Canada"})).status, 0);
  const Outcome shown = Run({"--show", output_});
  ASSERT_EQ(shown.status, 0) << shown.err;
  const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(output_));
  const package::PackageInfo info = package::ReadPackageFile(output_)->info;
  // The trailer is the last 193 bytes, and the main archive lies right before it; for a
  // 300000-byte file with a 40000-byte main, main starts at 259807 and the 27958-byte sound at
  // 231849.
  const std::int64_t main = size - 193 - info.MainLength;
  std::ostringstream expected;
  expected << "Boot Length  = 0\n"
           << "Main Length  = " << info.MainLength << "\n"
           << "Boot Model   = \nMain Model   = \nIgnore Model = False\nBuilt For    = \n"
           << "ATI3 Response= Tessary\nLanguage     = English\nCountries    = US/Canada\n"
           << "Sound        = at byte " << main - 27958 << ", 27958 bytes\n"
           << "Boot Archive = at byte " << main << ", 0 bytes\n"
           << "Main Archive = at byte " << main << ", " << info.MainLength << " bytes\n"
           << "Trailer      = at byte " << size - 193 << ", 193 bytes\n";
  EXPECT_EQ(shown.out, expected.str());
}

TEST_F(PackCommandTest, HelpNamesEveryOption) {
  const Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.status, 0);
  // Each option must appear somewhere in the help text.
  for (const char* option :
       {"--out", "--main", "--boot", "--sound", "--product", "--boot-model", "--main-model",
        "--ignore-model", "--built-for", "--language", "--country", "--base", "--show",
        "--list-countries", "--help", "--version"}) {
    EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
  }
}

TEST_F(PackCommandTest, ListsTheFiftyCountriesWithTheirNumbers) {
  const Outcome outcome = Run({"--list-countries"});
  EXPECT_EQ(outcome.status, 0);
  std::istringstream lines(outcome.out);
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);)
    listed.push_back(line);
  // Exactly 50 lines, numbers right-aligned to two places: 0 US/Canada, 1 Japan, 49 Undefined.
  ASSERT_EQ(listed.size(), 50u);
  EXPECT_EQ(listed[0], " 0  US/Canada");
  EXPECT_EQ(listed[1], " 1  Japan");
  EXPECT_EQ(listed[49], "49  Undefined");
}

// A mistake in the command line names its option, ends with status 2 and the hint to --help,
// and nothing is read or written; a file already at the output name stays as it was.
TEST_F(PackCommandTest, UsageMistakesNameTheirOption) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  // Fifty known bytes at the output name show whether a failed run touched it.
  const Bytes previous = Pattern(50, 3);
  WriteBytes(output_, previous);
  struct Case {
    std::vector<std::string> args;
    std::string option;
  };
  // Missing required options, a repeated --out, an unknown option, a missing value, a value on a
  // flag, a 50-character product, characters outside code page 1252 or invalid UTF-8,
  // nine-character models, a 51-character built-for, unknown languages and countries, and --show
  // or --list-countries mixed with other options.
  const std::vector<Case> cases = {
      {{"--main", mainHex_, "--product", "T"}, "--out"},
      {{"--out", output_, "--product", "T"}, "--main"},
      {{"--out", output_, "--main", mainHex_}, "--product"},
      {Args({"--out", output_}), "--out"},
      {Args({"--frobnicate"}), "--frobnicate"},
      {Args({"--country"}), "--country"},
      {Args({"--ignore-model=yes"}), "ignore-model"},
      {{"--out", output_, "--main", mainHex_, "--product", std::string(50, 'p')}, "--product"},
      {{"--out", output_, "--main", mainHex_, "--product", "\xE6\x97\xA5\xE6\x9C\xAC"},
       "--product"},
      {{"--out", output_, "--main", mainHex_, "--product", "\xFF"}, "--product"},
      {Args({"--boot-model", "123456789"}), "--boot-model"},
      {Args({"--main-model", "123456789"}), "--main-model"},
      {Args({"--built-for", std::string(51, 'b')}), "--built-for"},
      {Args({"--language", "nl"}), "--language"},
      {Args({"--language", "5"}), "--language"},
      {Args({"--country", "Atlantis"}), "--country"},
      {Args({"--country", "50"}), "--country"},
      {Args({"--country", "Undefined"}), "--country"},
      {{"--show", output_, "--out", output_}, "--show"},
      {{"--list-countries", "--country", "0"}, "--list-countries"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.args);
    // The last argument names the case in failure messages.
    const std::string context = c.args.back();
    EXPECT_EQ(outcome.status, 2) << context;
    const std::size_t lineEnd = outcome.err.find('\n');
    const std::string first = outcome.err.substr(0, lineEnd);
    // The first line starts with the tool's name and names the option.
    EXPECT_EQ(first.rfind("tessary-pack: ", 0), 0u) << context << ": " << outcome.err;
    EXPECT_NE(first.find(c.option), std::string::npos) << context << ": " << outcome.err;
    // The second and last line is the hint to --help.
    EXPECT_EQ(outcome.err.substr(lineEnd + 1), "Run 'tessary-pack --help' for more.\n") << context;
    EXPECT_EQ(outcome.out, "") << context;
    EXPECT_EQ(Listing(sandbox_.Path("out")), std::vector<std::string>{"tessary-flash-pkg"})
        << context;
    EXPECT_EQ(ReadBytes(output_), previous) << context;
  }
}

// An input that cannot be used fails the work with status 1, the message naming the option and
// the file; nothing is left behind and a file already at the output name stays as it was.
TEST_F(PackCommandTest, UnusableInputsNameTheirOptionAndFile) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  const Bytes previous = Pattern(50, 3);
  WriteBytes(output_, previous);
  const std::string badHex = sandbox_.Path("bad.hex");
  // The second record's checksum is 1F where 1E is needed.
  WriteBytes(badHex, ToBytes(":0300300002337A1E\r\n:0300300002337A1F\r\n"));
  // 100 bytes instead of the 27958 a sound must have.
  WriteBytes(sandbox_.Path("short.wav"), Pattern(100, 1));
  Bytes notRiff = package::BuiltInAlertSound();
  // Right length, but the first byte is no longer the RIFF tag's 'R'.
  notRiff[0] = 'X';
  WriteBytes(sandbox_.Path("not-riff.wav"), notRiff);
  const std::string textFile = sandbox_.Path("passwd");
  WriteBytes(textFile, ToBytes("root:x:0:0:root:/root:/bin/bash\n"));
  const std::string otherProgram = sandbox_.Path("other-program");
  // The running test binary is an executable but not the utility.
  std::filesystem::copy_file("/proc/self/exe", otherProgram);  // an executable, not the utility

  const std::string missing = sandbox_.Path("missing");
  const std::string hexFault = " line 2: checksum: 1F where the record needs 1E";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--out", output_, "--main", badHex, "--product", "T"},
       "--main: " + badHex + hexFault + " (not well-formed Intel HEX)"},
      {{"--out", output_, "--main", missing, "--product", "T"},
       "--main: File not found: " + missing},
      {Args({"--boot", badHex}), "--boot: " + badHex + hexFault + " (not well-formed Intel HEX)"},
      {Args({"--boot", base_}), "--boot: " + base_ +
                                    " line 1: syntax: a record begins with ':', not byte 0x7F"
                                    " (not well-formed Intel HEX)"},
      {Args({"--sound", sandbox_.Path("short.wav")}),
       "--sound: " + sandbox_.Path("short.wav") +
           " is not a RIFF WAVE file of exactly 27958 bytes"},
      {Args({"--sound", sandbox_.Path("not-riff.wav")}),
       "--sound: " + sandbox_.Path("not-riff.wav") +
           " is not a RIFF WAVE file of exactly 27958 bytes"},
      {Args({"--sound", missing}), "--sound: File not found: " + missing},
      {Args({"--base", textFile}), "--base: " + textFile + " is not a tessary-flash executable"},
      {Args({"--base", otherProgram}),
       "--base: " + otherProgram + " is not a tessary-flash executable"},
      {Args({"--base", missing}), "--base: File not found: " + missing},
      {{"--out", sandbox_.Path("no-folder/x"), "--main", mainHex_, "--product", "T"},
       "--out: cannot write beside " + sandbox_.Path("no-folder/x") + ": Path not found"},
      {{"--show", output_}, "--show: " + output_ + " carries no firmware package"},
      {{"--show", missing}, "--show: File not found: " + missing},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 1) << c.message;
    // The whole error output is one line: the prefix, the option and the file.
    EXPECT_EQ(outcome.err, "tessary-pack: " + c.message + "\n");
    EXPECT_EQ(Listing(sandbox_.Path("out")), std::vector<std::string>{"tessary-flash-pkg"})
        << c.message;
    EXPECT_EQ(ReadBytes(output_), previous) << c.message;
  }
}

// The warnings tell of a package that cannot do what its maker most likely wanted.
TEST_F(PackCommandTest, WarnsOfPackagesThatRefuseOrSkipWhatWasWanted) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  // Modems are only asked about countries 0..24; a package approving none of those refuses every
  // modem.
  const std::string refuseAll =
      "--country: no country a modem is asked for (0..24) is approved: the package will refuse "
      "every modem (see --list-countries)";
  const std::string mainCheckFails =
      "--main-model: none given: the model check before the main image fails on every modem "
      "(give the model code, or --ignore-model to skip the checks)";
  const std::string bootNeverFlashed =
      "--boot-model: none given: the boot image is never flashed (give the model code, or "
      "--ignore-model to skip the checks)";
  const std::string modelsUnused =
      "--ignore-model: the model codes given are never compared with the modem's";
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::vector<std::string> warnings;
  };
  // Country 0 alone accepts every modem; 25..49 are never asked about, so they add their own
  // warning and, without any of 0..24, the refuse-all one too.
  const std::vector<Case> cases = {
      {"US/Canada alone accepts every modem", {"--country", "0", "--ignore-model"}, {}},
      {"countries asked for", {"--country", "Japan", "--country", "24", "--ignore-model"}, {}},
      {"no country", {"--ignore-model"}, {refuseAll}},
      {"only countries never asked for",
       {"--country", "25", "--country", "49", "--ignore-model"},
       {"--country: a modem is never asked for countries 25..49 (25, 49); only 0..24 can accept "
        "one",
        refuseAll}},
      {"US/Canada and one never asked for",
       {"--country", "0", "--country", "30", "--ignore-model"},
       {"--country: a modem is never asked for countries 25..49 (30); only 0..24 can accept one"}},
      {"model codes",
       {"--country", "0", "--boot", bootHex_, "--main-model", "xx518200", "--boot-model",
        "xx518200"},
       {}},
      {"no main model", {"--country", "0"}, {mainCheckFails}},
      {"boot image without its model",
       {"--country", "0", "--boot", bootHex_, "--main-model", "xx518200"},
       {bootNeverFlashed}},
      {"model codes ignored",
       {"--country", "0", "--main-model", "xx518200", "--ignore-model"},
       {modelsUnused}},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(Args(c.extra));
    ASSERT_EQ(outcome.status, 0) << c.what << ": " << outcome.err;
    std::string expected;
    // Each warning is one line of its own, prefixed "tessary-pack: warning: ", in the order given.
    for (const std::string& warning : c.warnings)
      expected += "tessary-pack: warning: " + warning + "\n";
    EXPECT_EQ(outcome.err, expected) << c.what;
  }
}

// A device, a FIFO, a folder or a read-only file under the output's name stays as it was.
TEST_F(PackCommandTest, RefusesAnOutputThatIsNoFileToReplace) {
  const std::string out = sandbox_.Path("out");
  std::filesystem::create_directory(out);
  ::mkfifo((out + "/fifo").c_str(), 0600);
  std::filesystem::create_directory(out + "/folder");
  WriteBytes(out + "/read-only", Pattern(50, 3));
  ::chmod((out + "/read-only").c_str(), 0400);
  std::vector<std::string> names = {"fifo", "folder", "read-only"};
  // Character device 1,3 (the numbers of /dev/null on Linux) needs the right to call mknod;
  // without it the device case is left out.
  const bool haveDevice = ::mknod((out + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (haveDevice) names.push_back("null");
  const std::vector<std::string> before = Listing(out);
  for (const std::string& name : names) {
    // Every such output is refused with status 1 and an --out message, and the folder's listing
    // does not change.
    const Outcome outcome = Run({"--out", out + "/" + name, "--main", mainHex_, "--product", "T"});
    EXPECT_EQ(outcome.status, 1) << name;
    EXPECT_EQ(outcome.err.rfind("tessary-pack: --out: ", 0), 0u) << outcome.err;
    EXPECT_EQ(Listing(out), before) << name;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(out + "/fifo"));
  EXPECT_EQ(ReadBytes(out + "/read-only"), Pattern(50, 3));
  // The skip comes last, so the other kinds have already been checked.
  if (!haveDevice) GTEST_SKIP() << "no right to make a device node; devices not tried";
  EXPECT_TRUE(std::filesystem::is_character_file(out + "/null"));
}

// Whatever name the output is given, it never takes the place of an input.
TEST_F(PackCommandTest, RefusesAnOutputThatIsAnInput) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  // "here" links back to the sandbox, so here/main.hex names the main input by another path.
  std::filesystem::create_directory_symlink(".", sandbox_.Path("here"));
  std::filesystem::create_symlink(mainHex_, sandbox_.Path("main-link"));
  const std::string baseCopy = sandbox_.Path("base-copy");
  WriteBytes(baseCopy, executable_);
  const std::string sound = sandbox_.Path("alert.wav");
  WriteBytes(sound, package::BuiltInAlertSound());
  struct Case {
    std::vector<std::string> args;
    std::string option;
  };
  // The same input reached directly, through a file link, through "out/..", through the folder
  // link, and as the default base_.
  const std::vector<Case> cases = {
      {{"--out", mainHex_}, "--main"},
      {{"--out", sandbox_.Path("main-link")}, "--main"},
      {{"--out", sandbox_.Path("out/../main.hex")}, "--main"},
      {{"--out", sandbox_.Path("here/main.hex")}, "--main"},
      {{"--out", baseCopy, "--base", baseCopy}, "--base"},
      {{"--out", sandbox_.Path("here/base-copy"), "--base", baseCopy}, "--base"},
      {{"--out", base_}, "--base"},  // the default base
      {{"--out", bootHex_, "--boot", bootHex_}, "--boot"},
      {{"--out", sound, "--sound", sound}, "--sound"},
  };
  const std::vector<std::string> before = Listing(sandbox_.Root());
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--main", mainHex_, "--product", "T"});
    const Outcome outcome = Run(args);
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("tessary-pack: --out: ", 0), 0u) << outcome.err;
    // The message names the option whose file the output would replace.
    EXPECT_NE(outcome.err.find("is the same file as " + c.option), std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadBytes(mainHex_), ToBytes(mainText_));
    EXPECT_EQ(ReadBytes(bootHex_), ToBytes(bootText_));
    EXPECT_EQ(ReadBytes(base_), executable_);
    EXPECT_EQ(ReadBytes(baseCopy), executable_);
    EXPECT_EQ(ReadBytes(sound), package::BuiltInAlertSound());
    // No new file appears anywhere in the sandbox.
    EXPECT_EQ(Listing(sandbox_.Root()), before);
  }
}

// The trailer allows a boot archive of 8193..10240 bytes only; others are refused, naming
// the range, and nothing is written.
TEST_F(PackCommandTest, BootArchivesOutsideTheirRangeAreRefused) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  for (const int records : {TooSmallBootRecords, TooLargeBootRecords}) {
    SCOPED_TRACE(records);
    WriteBytes(bootHex_, ToBytes(BootImage(records)));
    const Outcome outcome = Run(Args({"--boot", bootHex_}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("tessary-pack: --boot: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find("must be 8193..10240 bytes"), std::string::npos) << outcome.err;
    // The folder stays empty: no output is written for a refused boot archive.
    EXPECT_EQ(Listing(sandbox_.Path("out")), std::vector<std::string>{});
  }
}

TEST_F(PackCommandTest, ArchivesStoreTheHexNamesInCodePage1252) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  const std::string named = sandbox_.Path("Hauptdatei-\u00E4\u65E5.hex");
  WriteBytes(named, ToBytes(mainText_));
  ASSERT_EQ(Run({"--out", output_, "--main", named, "--product", "T"}).status, 0);
  // The name is cut to 12 characters: "Hauptdatei-" is 11, and ä, as byte E4, is the twelfth.
  EXPECT_EQ(StoredName(package::ReadPackageFile(output_)->tail.main), "Hauptdatei-\xE4");
}

// A product name whose length byte lies puts neither NUL bytes nor the bytes behind it on
// standard output.
TEST_F(PackCommandTest, ShowCutsATextWhoseLengthByteLies) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  ASSERT_EQ(Run(Args()).status, 0);
  Bytes file = ReadBytes(output_);
  // Byte 78 of the 193-byte trailer is set to 255; the test treats it as the product name's length
  // byte.
  file[file.size() - 193 + 78] = 255;
  WriteBytes(output_, file);
  const Outcome shown = Run({"--show", output_});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out.find('\0'), std::string::npos);
  // The shown name stops at the real text, with no NUL byte on standard output.
  EXPECT_NE(shown.out.find("ATI3 Response= Tessary\n"), std::string::npos) << shown.out;
}

// Without --base, the first of the places the packager knows that holds a file.
TEST_F(PackCommandTest, TheDefaultBaseIsTheFirstFound) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  const std::string missing = sandbox_.Path("missing");
  // The missing first place is passed over; a strip tool that cannot be found leaves the base's
  // bytes unchanged.
  ASSERT_EQ(RunIn({{missing, base_}, "no-strip-tool-here"}, Args()).status, 0);
  EXPECT_EQ(ReadBytes(BaseOf(output_)), executable_);

  // With no place holding a file, the message lists every place looked at, in order.
  const Outcome outcome = RunIn({{missing, sandbox_.Path("also-missing")}}, Args());
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tessary-pack: --base: no tessary-flash found (looked for " + missing +
                             ", " + sandbox_.Path("also-missing") + "); name one with --base\n");
}

// A base with symbols is packed as it is, with a warning, when there is no strip tool; one
// stripped already needs none.
TEST_F(PackCommandTest, WithoutAStripToolOnlyABaseWithSymbolsIsWarnedOf) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  // Without a strip tool, a base with symbols is packed unchanged, with a single warning.
  Outcome outcome =
      RunIn({{base_}, "no-strip-tool-here"}, Args({"--country", "0", "--ignore-model"}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err,
            "tessary-pack: warning: --base: no no-strip-tool-here on PATH: the base is packed "
            "with its symbols and debug information\n");
  EXPECT_EQ(ReadBytes(BaseOf(output_)), executable_);

  ASSERT_EQ(Run(Args({"--country", "0", "--ignore-model"})).status, 0);
  const std::string stripped = BaseOf(output_);
  // A base stripped by an earlier run needs no tool, so there is no warning and its bytes go in
  // unchanged.
  outcome = RunIn({{stripped}, "no-strip-tool-here"}, Args({"--country", "0", "--ignore-model"}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(ReadBytes(BaseOf(output_)), ReadBytes(stripped));
}

// A base that carries a package is packed again without it: the new package takes the old
// one's place, never nests behind it.
TEST_F(PackCommandTest, ABaseThatCarriesAPackageIsRepacked) {
  std::filesystem::create_directory(sandbox_.Path("out"));
  const std::string first = sandbox_.Path("first");
  // The first package uses the boot HEX for both images, so its contents differ from the second
  // package's.
  ASSERT_EQ(Run({"--out", first, "--main", bootHex_, "--product", "First", "--boot", bootHex_,
                 "--ignore-model", "--country", "0"})
                .status,
            0);
  const Outcome outcome = Run(Args({"--base", first, "--ignore-model", "--country", "0"}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // The report says the old package was left out of the base.
  EXPECT_NE(outcome.out.find(", its old package left out, "), std::string::npos) << outcome.out;
  const package::PackageFile repacked = *package::ReadPackageFile(output_);
  EXPECT_EQ(repacked.info.ProductName, "Tessary");
  // The new package takes only its own settings: product Tessary and no boot piece.
  EXPECT_EQ(repacked.info.BootLength, 0);
  EXPECT_EQ(ExtractedImages(), std::vector<std::string>{mainText_});
  // Both packages carry the same stripped base, so the old package was cut off and not nested.
  EXPECT_EQ(ReadBytes(BaseOf(output_)), ReadBytes(BaseOf(first)));
  EXPECT_TRUE(IsStrippedUtility(BaseOf(output_)));
  EXPECT_EQ(Listing(sandbox_.Path("out")), std::vector<std::string>{"tessary-flash-pkg"});
}

}  // namespace
}  // namespace package_test
