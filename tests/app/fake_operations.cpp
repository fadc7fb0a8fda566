/*
 * Replaces the program's operations in tests. Each call is logged as "name(argument)", passed to
 * OnCall, and looked up in the scenario under "name@CurrentStep": keys in throwing raise an I/O
 * error, and keys in failing make the call report failure. Other calls write what the scenario
 * describes into the program state, such as package info, HEX file names, modems on probed ports
 * and the verdict. StartHexTransfer ends later on the event loop, through the protocol's finish or
 * error handler.
 */
#include "fake_operations.h"

#include <algorithm>
#include <fstream>

#include "platform/exceptions.h"

namespace app::testing {

FakeOperations::FakeOperations(TForm1& form, ProgramState& state, platform::VirtualEventLoop& loop,
                               const Scenario& scenario, std::filesystem::path folder)
    : form_(form), state_(state), loop_(loop), scenario_(scenario), folder_(std::move(folder)) {}

// CheckCountry at step 21, for example, is looked up as "CheckCountry@21". The throwing check
// comes before the failing one.
bool FakeOperations::Record(const std::string& name, const std::string& argument) {
  const std::string call = name + "(" + argument + ")";
  calls_.push_back(call);
  if (OnCall) OnCall(call);
  const std::string key = name + "@" + std::to_string(state_.step.CurrentStep);
  if (scenario_.throwing.contains(key)) throw platform::EInOutError(5, "File access denied");
  return scenario_.failing.contains(key);
}

void FakeOperations::DeleteTemporaryFiles() {
  Record("DeleteTemporaryFiles");
}

bool FakeOperations::ReadPackageTrailer() {
  return !Record("ReadPackageTrailer");
}

void FakeOperations::DecodePackageTrailer() {
  Record("DecodePackageTrailer");
  package::PackageInfo& info = state_.package.info;
  info.BootLength = scenario_.bootLength;
  info.MainLength = scenario_.mainLength;
  info.BootModel = scenario_.bootModel;
  info.IgnoreModel = scenario_.ignoreModel;
  info.ProductName = scenario_.productName;
}

void FakeOperations::ApplyPackageSettings() {
  Record("ApplyPackageSettings");
  state_.package.settings.ProductName = state_.package.info.ProductName;
}

void FakeOperations::LogPackageInfo() {
  Record("LogPackageInfo");
}

package::ArchiveOutcome FakeOperations::Extract(bool boot) {
  const bool failed = Record(boot ? "ExtractBootArchive" : "ExtractMainArchive");
  // The file name is set even when the extraction fails.
  state_.package.pass.HexFileName = HexFile(boot).string();
  return failed ? package::ArchiveOutcome::ProgramFileUnreadable : package::ArchiveOutcome::Ready;
}

package::ArchiveOutcome FakeOperations::Expand(bool boot) {
  if (Record(boot ? "ExpandBootArchive" : "ExpandMainArchive")) {
    return package::ArchiveOutcome::PackageDamaged;  // as a HEX file unlike its promise
  }
  // Writes a lone end record: its 11 characters and the newline make the 12 bytes.
  std::ofstream(HexFile(boot)) << ":00000001FF\n";
  state_.package.pass.HexFileSize = 12;
  return package::ArchiveOutcome::Ready;
}

package::ArchiveOutcome FakeOperations::CheckPackageIntegrity(bool bootPass, bool mainPass) {
  const bool failed =
      Record("CheckPackageIntegrity", std::to_string(bootPass) + "," + std::to_string(mainPass));
  return failed ? package::ArchiveOutcome::PackageDamaged : package::ArchiveOutcome::Ready;
}

package::ArchiveOutcome FakeOperations::ExtractBootArchive() {
  return Extract(true);
}
package::ArchiveOutcome FakeOperations::ExpandBootArchive() {
  return Expand(true);
}
package::ArchiveOutcome FakeOperations::ExtractMainArchive() {
  return Extract(false);
}
package::ArchiveOutcome FakeOperations::ExpandMainArchive() {
  return Expand(false);
}

void FakeOperations::RejectUtility() {
  Record("RejectUtility");
  form_.DestroySearchWindow();
  form_.Close();
}

void FakeOperations::Pause(std::uint16_t milliseconds) {
  Record("Pause", std::to_string(milliseconds));
}

void FakeOperations::ProbePort(std::uint8_t n) {
  Record("ProbePort", std::to_string(n));
  const auto has = [n](const std::vector<std::uint8_t>& ports) {
    return std::ranges::find(ports, n) != ports.end();
  };
  // Only ports listed in modems are found; the damaged list marks their code as damaged.
  if (has(scenario_.modems)) {
    modem::PortFlags& flags = form_.PortFlagsRef();
    flags.DevicePresent[n] = 1;
    flags.ModemFound[n] = 1;
    flags.CodeDamaged[n] = has(scenario_.damaged) ? 1 : 0;
    ++state_.modem.ModemCount;
    form_.PortEdit(n).SetText("modem found");
    form_.PortCheckBox(n).SetChecked(true);
  } else {
    form_.PortEdit(n).SetText("No modem found.");
  }
}

bool FakeOperations::CheckCountry() {
  if (Record("CheckCountry")) return false;
  // The rejection is looked up under the fixed key "CountryRejected@21" at any step, apart from
  // the call's own failure.
  const bool rejected = scenario_.failing.contains("CountryRejected@21");
  state_.modem.CountryRejected = rejected ? 1 : 0;
  return true;
}

bool FakeOperations::EnterFlashMode() {
  return !Record("EnterFlashMode");
}
bool FakeOperations::CheckBootProduct() {
  return !Record("CheckBootProduct");
}
bool FakeOperations::CheckMainProduct() {
  return !Record("CheckMainProduct");
}
bool FakeOperations::EnterProgramming() {
  return !Record("EnterProgramming");
}

void FakeOperations::SendCommand(std::string_view command) {
  Record("SendCommand", std::string(command));
}

void FakeOperations::StartHexTransfer() {
  const bool failed = Record("StartHexTransfer");
  // The outcome comes later on the loop, never within this call.
  loop_.ScheduleAfter(1'000'000, [this, failed] {
    if (failed) {
      form_.ApdProtocol1.OnProtocolError(0);
    } else {
      form_.ApdProtocol1.OnProtocolFinish(0);
    }
  });
}

bool FakeOperations::AwaitProgrammingVerdict(std::uint16_t delayMs) {
  const bool failed = Record("AwaitProgrammingVerdict", std::to_string(delayMs));
  // 1 marks a good verdict and 0 a failed one.
  state_.modem.ModemCodeVerdict = failed ? 0 : 1;
  return !failed;
}

void FakeOperations::RewriteNvramTemplates() {
  Record("RewriteNvramTemplates");
}

}  // namespace app::testing
