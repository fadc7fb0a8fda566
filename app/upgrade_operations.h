#pragma once

#include <cstdint>
#include <string_view>

#include "package/archive_outcome.h"

namespace app {

// The work of the package and modem subsystems as the step machine calls it. Each operation
// writes its own log lines and returns what happened; the step machine chooses the next step.
class UpgradeOperations {
 public:
  virtual ~UpgradeOperations() = default;

  // Firmware package.
  virtual void DeleteTemporaryFiles() = 0;
  virtual bool ReadPackageTrailer() = 0;
  virtual void DecodePackageTrailer() = 0;
  virtual void ApplyPackageSettings() = 0;
  virtual void LogPackageInfo() = 0;
  // The images of the passes that will run, checked before anything is sent to the modem.
  [[nodiscard]] virtual package::ArchiveOutcome CheckPackageIntegrity(bool bootPass,
                                                                      bool mainPass) = 0;
  [[nodiscard]] virtual package::ArchiveOutcome ExtractBootArchive() = 0;
  [[nodiscard]] virtual package::ArchiveOutcome ExpandBootArchive() = 0;
  [[nodiscard]] virtual package::ArchiveOutcome ExtractMainArchive() = 0;
  [[nodiscard]] virtual package::ArchiveOutcome ExpandMainArchive() = 0;
  // Alert, fatal box, main window closed: the program ends.
  virtual void RejectUtility() = 0;

  // Modem line and dialogue.
  virtual void Pause(std::uint16_t milliseconds) = 0;
  // Fills port n's row and flags and closes the port, whatever was found.
  virtual void ProbePort(std::uint8_t portNumber) = 0;
  // Sets CountryRejected; false when the port could not be opened (the upgrade ends).
  virtual bool CheckCountry() = 0;
  virtual bool EnterFlashMode() = 0;
  virtual bool CheckBootProduct() = 0;
  virtual bool CheckMainProduct() = 0;
  virtual bool EnterProgramming() = 0;
  virtual void SendCommand(std::string_view command) = 0;
  // Returns with the transfer running; its end arrives as a protocol event.
  virtual void StartHexTransfer() = 0;
  // Logs the verdict, waits delayMs and restarts the modem code (sets ModemCodeVerdict). True
  // when the pass ended well: the modem took the image and answered that its code starts.
  virtual bool AwaitProgrammingVerdict(std::uint16_t delayMs) = 0;
  virtual void RewriteNvramTemplates() = 0;
};

}  // namespace app
