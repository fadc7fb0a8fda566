#pragma once

#include <string>
#include <vector>

#include "tests/support/intel_hex_writer.h"
#include "tests/support/join.h"
#include "tests/support/sample_data.h"

// The pieces of a whole upgrade's log and package that the scenario tables are made of.
namespace scenario {

using Lines = std::vector<std::string>;
using testing_support::Join;

inline const std::string MainHex =
    testing_support::IntelHex(testing_support::RandomBytes(6000, 7), 0x10000);
// Its archive must be 8193..10240 bytes long, as every boot archive.
inline const std::string BootHex = testing_support::IntelHex(testing_support::RandomBytes(5000, 3));
// Past the first records, well before the end of either image.
inline constexpr std::size_t FaultAfterHexBytes = 3000;

inline std::string Com(int com) {
  return std::to_string(com) + ".";
}

// Start-up and a discovery that finds one modem in command mode.
inline Lines FoundOn(int com) {
  return {"Tessary 336 flash utility initialized...", "Device present on COM" + Com(com),
          "Press the FLASH! button to begin flashing the currently selected modem."};
}

// A pass up to the running transfer; pass 1 is the boot image, 2 the main image.
inline Lines IntoProgramming(int com, int pass) {
  const std::string mark = ".  (" + std::to_string(pass) + ")";
  return {"Flash data integrity check passed." + mark, "Entering FLASH mode on COM" + Com(com),
          "Modem needs flash update #1." + mark, "Programming FLASHROM on COM" + Com(com)};
}

inline const Lines GoodVerdict = {"Flash file upload sent successfully.",
                                  "Checking modem integrity...",
                                  "Modem responded correctly -- starting modem code."};
inline const Lines End = {"Resetting modem...", "Complete."};

// The packager's trailer options.
inline const Lines Product = {"--product", "Tessary 336"};
inline const Lines MainModel = {"--main-model", "xx518200"};
inline const Lines BootModel = {"--boot-model", "xx518200"};
inline const Lines ForUsCanada = {"--country", "0"};
inline const Lines MainImageFor336 = Join({Product, MainModel, ForUsCanada});
inline const Lines BootAndMainFor336 = Join({Product, BootModel, MainModel, ForUsCanada});

}  // namespace scenario
