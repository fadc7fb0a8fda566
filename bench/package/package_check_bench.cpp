// What checking the whole package before the first pass costs: the main image of a packaged
// utility (1 MB of Intel HEX) expanded in memory and checked, against the expansion into a HEX
// file that the main pass does anyway.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "lz/lz_decompress.h"
#include "package/image_check.h"
#include "package/intel_hex.h"
#include "package/package_file.h"
#include "package/tail_copy.h"
#include "platform/files.h"
#include "tests/scenario/upgrade_rig.h"
#include "tests/support/intel_hex_writer.h"
#include "tests/support/sample_data.h"

namespace {

// 16 data bytes to a 45-byte record: just over 1 MiB of HEX text.
constexpr std::uint32_t ImageDataBytes = 372'800;

struct Firmware {
  std::string hex = testing_support::IntelHex(testing_support::RandomBytes(ImageDataBytes, 29));
  scenario::PackagedUtility utility{{.mainHex = hex,
                                     .trailerOptions = {"--product", "Tessary 336", "--main-model",
                                                        "xx518200", "--country", "0"}}};
  package::TailPiece main = package::ReadPackageFile(utility.File())->tail.main;
};

const Firmware& TheFirmware() {
  static const Firmware Firmware;
  return Firmware;
}

void CheckMainImageInMemory(benchmark::State& state) {
  const Firmware& firmware = TheFirmware();
  for (auto _ : state) {
    platform::File program = platform::File::OpenInput(firmware.utility.File());
    if (package::PackedImageFault(program, firmware.main)) {
      state.SkipWithError("the packaged image did not pass");
      return;
    }
  }
  state.counters["hex_bytes"] = static_cast<double>(firmware.hex.size());
  state.counters["archive_bytes"] = static_cast<double>(firmware.main.length);
}

// The main pass's own work for comparison: the archive copied out, expanded into a file, and
// the file checked.
void ExtractAndExpandMainImage(benchmark::State& state) {
  const Firmware& firmware = TheFirmware();
  const std::string archivePath = firmware.utility.sandbox.DriveC() + "/archive";
  const std::string hexPath = firmware.utility.sandbox.DriveC() + "/hex";
  std::filesystem::create_directories(firmware.utility.sandbox.DriveC());
  for (auto _ : state) {
    platform::File program = platform::File::OpenInput(firmware.utility.File());
    platform::File archive = platform::File::CreateOutput(archivePath);
    package::CopyFromTail(program, archive, firmware.main.distanceFromEnd,
                          package::ExactLength(firmware.main.length));
    archive.Close();
    lz::LZDecompressFile(archivePath, hexPath, nullptr, nullptr);
    if (!package::IsWellFormedIntelHexFile(hexPath)) {
      state.SkipWithError("the expanded image did not pass");
      return;
    }
  }
}

BENCHMARK(CheckMainImageInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtractAndExpandMainImage)->Unit(benchmark::kMillisecond);

}  // namespace
