// Runs a program file of arbitrary bytes through what the utility does with its tail: the
// trailer taken in at start-up, the package check before the first pass, and each pass's
// extraction and expansion. The check must come to what the pass comes to, with the same
// failure code; a pass that is ready holds a well-formed HEX file of the size it recorded; and
// once the HEX files are deleted nothing is left in drive C: or the working directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "package/firmware_package.h"
#include "package/intel_hex.h"
#include "package/package_file.h"
#include "package/temporary_files.h"
#include "platform/exceptions.h"
#include "tests/package/package_harness.h"
#include "tests/support/temp_folder.h"
#include "text/message_catalogue.h"

namespace {

using package::ArchiveOutcome;

void Require(bool condition) {
  if (!condition) std::abort();
}

// One folder for the whole run: the program file, a working directory and drive C:.
struct Folders {
  testing_support::TempFolder root;
  std::string work = root.Path("work");
  std::string driveC = root.Path("drive-c");
  std::string program = root.Path("tessary-flash");
  Folders() {
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(driveC);
    ::setenv("TESSARY_DRIVE_C", driveC.c_str(), 1);
    Require(::chdir(work.c_str()) == 0);
  }
};

std::string LastLine(const package_test::PackageHarness& harness) {
  return harness.Lines().empty() ? std::string() : harness.Lines().back();
}

void CheckPass(package_test::PackageHarness& harness, bool boot) {
  package::FirmwarePackage package = harness.Package();
  const ArchiveOutcome checked = package.CheckPackageIntegrity(boot, !boot);
  const std::string checkLine = LastLine(harness);
  ArchiveOutcome passed = boot ? package.ExtractBootArchive() : package.ExtractMainArchive();
  if (passed == ArchiveOutcome::Ready) {
    passed = boot ? package.ExpandBootArchive() : package.ExpandMainArchive();
  }
  Require(checked == passed);
  if (checked != ArchiveOutcome::Ready) {
    Require(LastLine(harness) == checkLine);
    return;
  }
  const std::string& hex = harness.state.Pass.HexFileName;
  Require(static_cast<std::int64_t>(std::filesystem::file_size(hex)) ==
          harness.state.Pass.HexFileSize);
  Require(package::IsWellFormedIntelHexFile(hex));
  Require(package::RemoveTemporaryFile(hex));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folders folders;
  folders.root.Write("tessary-flash", testing_support::Bytes(data, data + size));

  package_test::PackageHarness harness(folders.program);
  package::FirmwarePackage package = harness.Package();
  try {
    package.ReadPackageTrailer();
    package.DecodePackageTrailer();
    package.ApplyPackageSettings();
    harness.log.Add(harness.log.Text(text::msgUtilityInitialized));  // the heading line
  } catch (const platform::EIntOverflow&) {
    return 0;  // start-up stops at its error box: nothing more happens
  } catch (const platform::ERangeError&) {
    return 0;
  }
  try {
    package::ReadPackageFile(folders.program);
  } catch (const platform::Exception&) {
    std::abort();  // the file is there and readable
  }
  CheckPass(harness, true);
  CheckPass(harness, false);
  if (package.ExtractAlertSound()) {
    Require(std::filesystem::file_size(folders.work + "/~W~T~F~9.WAV") == package::SoundLength);
    Require(package::RemoveTemporaryFile(folders.work + "/~W~T~F~9.WAV"));
  }
  Require(std::filesystem::is_empty(folders.driveC));
  Require(std::filesystem::is_empty(folders.work));
  return 0;
}
