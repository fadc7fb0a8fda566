#include "sim/modem_options.h"

namespace sim {

ModemOptions Realistic(ModemOptions options) {
  options.restartTime = 1'500'000;
  // Longer than the verdict wait: the verdict lands in the wait after it.
  options.flashWriteTime = 2'500'000;
  options.nvramWriteTime = 300'000;
  // About half as many bytes as it takes in: more than the port's input buffer holds.
  options.progressEveryRecords = 1;
  options.ctsDropEveryHexBytes = 1024;
  options.ctsDropTime = 20'000;
  options.banner = {"Orvell modem code V2.10", "Ready"};
  options.strayLine = "RING";
  options.bootUnknownError = true;
  return options;
}

}  // namespace sim
