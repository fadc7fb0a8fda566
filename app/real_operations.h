/*
 * Implements UpgradeOperations by forwarding each call to one of two members. Package work goes to
 * FirmwarePackage: temporary files, trailer, settings, integrity, archives and rejection. Serial
 * and modem work goes to ModemDialogue. Both members are built from contexts over the same window
 * and state, so they share its controls and fields.
 */
#pragma once

#include <memory>

#include "app/main_window.h"
#include "app/program_state.h"
#include "app/upgrade_operations.h"
#include "modem/modem_dialogue.h"
#include "package/firmware_package.h"

namespace app {

// The step machine's operations done by the firmware package and the modem dialogue, working
// on the main window's controls and the program's state.
class RealOperations : public UpgradeOperations {
 public:
  RealOperations(TForm1& form, ProgramState& state);

  void DeleteTemporaryFiles() override { package_.DeleteTemporaryFiles(); }
  bool ReadPackageTrailer() override { return package_.ReadPackageTrailer(); }
  void DecodePackageTrailer() override { package_.DecodePackageTrailer(); }
  void ApplyPackageSettings() override { package_.ApplyPackageSettings(); }
  void LogPackageInfo() override { package_.LogPackageInfo(); }
  package::ArchiveOutcome CheckPackageIntegrity(bool bootPass, bool mainPass) override {
    // bootPass and mainPass pass through unchanged; the package decides what each flag checks.
    return package_.CheckPackageIntegrity(bootPass, mainPass);
  }
  package::ArchiveOutcome ExtractBootArchive() override { return package_.ExtractBootArchive(); }
  package::ArchiveOutcome ExpandBootArchive() override { return package_.ExpandBootArchive(); }
  package::ArchiveOutcome ExtractMainArchive() override { return package_.ExtractMainArchive(); }
  package::ArchiveOutcome ExpandMainArchive() override { return package_.ExpandMainArchive(); }
  void RejectUtility() override { package_.RejectUtility(); }

  // Pause and SendCommand go through the dialogue's Line() rather than the dialogue itself.
  void Pause(std::uint16_t milliseconds) override { modem_.Line().Pause(milliseconds); }
  void ProbePort(std::uint8_t portNumber) override { modem_.ProbePort(portNumber); }
  bool CheckCountry() override { return modem_.CheckCountry(); }
  bool EnterFlashMode() override { return modem_.EnterFlashMode(); }
  bool CheckBootProduct() override { return modem_.CheckBootProduct(); }
  bool CheckMainProduct() override { return modem_.CheckMainProduct(); }
  bool EnterProgramming() override { return modem_.EnterProgramming(); }
  void SendCommand(std::string_view command) override { modem_.Line().SendCommand(command); }
  void StartHexTransfer() override { modem_.StartHexTransfer(); }
  bool AwaitProgrammingVerdict(std::uint16_t delayMs) override {
    return modem_.AwaitProgrammingVerdict(delayMs);
  }
  void RewriteNvramTemplates() override { modem_.RewriteNvramTemplates(); }

 private:
  package::FirmwarePackage package_;
  // Declared after package_, so package_ is constructed first and destroyed last.
  modem::ModemDialogue modem_;
};

// Has the OperationsFactory signature; the caller owns the returned object.
std::unique_ptr<UpgradeOperations> MakeRealOperations(TForm1& form, ProgramState& state);

}  // namespace app
