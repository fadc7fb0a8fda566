#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What a run logs from FLASH! on when it flashes a main image alone into the modem on COM n,
// up to its end.
inline std::vector<std::string> MainImageFlashLog(int com) {
  const std::string port = "COM" + std::to_string(com) + ".";
  return {"Flash data integrity check passed..  (2)",
          "Entering FLASH mode on " + port,
          "Modem needs flash update #1..  (2)",
          "Programming FLASHROM on " + port,
          "Flash file upload sent successfully.",
          "Checking modem integrity...",
          "Modem responded correctly -- starting modem code.",
          "Resetting modem...",
          "Complete."};
}

}  // namespace testing_support
