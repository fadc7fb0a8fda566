/*
 * Runs the upgrade one step per tick of Timer1, with the current step kept as a number in the
 * shared program state. Each step switches the timer off, asks UpgradeOperations for the work,
 * records starts, successes and unusable packages in RunOutcome, and then calls Next to set the
 * following step and switch the timer on again. Discovery probes COM1 to COM4 in turn, then the
 * machine waits for the user. After FLASH! come an optional boot pass and a main pass, each made
 * of extracting, expanding, preparing, transferring and judging. A transfer step leaves the timer
 * off until the protocol reports its end. Every route finishes at End, which closes the port and
 * hands control back to the user.
 */
#include "app/step_machine.h"

#include "app/command_line.h"
#include "package/temporary_files.h"
#include "text/cp1252.h"

namespace app {

using namespace text;

StepMachine::StepMachine(TForm1& form, ProgramState& state, UpgradeOperations& operations,
                         RunOutcome& outcome, std::vector<std::string> commandLine)
    : form_(form),
      state_(state),
      operations_(operations),
      outcome_(outcome),
      commandLine_(std::move(commandLine)) {
  // The timer calls back into this object; the destructor clears the handler so that no tick
  // reaches a destroyed machine.
  form_.Timer1.OnTimer = [this] { Timer1Timer(); };
}

StepMachine::~StepMachine() {
  form_.Timer1.OnTimer = nullptr;
}

void StepMachine::Timer1Timer() {
  // Reset also when an error leaves the step.
  struct InStep {
    bool& flag;
    explicit InStep(bool& f) : flag(f) { flag = true; }
    ~InStep() { flag = false; }
  } inStep(inStep_);
  // A number that matches no case falls through the switch: the tick does nothing and the timer
  // stays as it was.
  switch (static_cast<Step>(state_.step.CurrentStep)) {
    case Step::StartUp:
      return StartUp();
    case Step::ProbeCom1:
    case Step::ProbeCom2:
    case Step::ProbeCom3:
    case Step::ProbeCom4:
      // Steps 1 to 4 are numbered after their ports, so the step number is the port to probe.
      return ProbePort(static_cast<std::uint8_t>(state_.step.CurrentStep));
    case Step::SummariseDiscovery:
      return SummariseDiscovery();
    case Step::WaitForUser:
      return WaitForUser();
    case Step::BeginFlashing:
      return BeginFlashing();
    case Step::ExtractBootArchive:
      return RunArchiveStep(&UpgradeOperations::ExtractBootArchive, Step::ExpandBootArchive);
    case Step::ExpandBootArchive:
      return RunArchiveStep(&UpgradeOperations::ExpandBootArchive, Step::PrepareBootPass);
    case Step::PrepareBootPass:
      return PrepareBootPass();
    case Step::TransferBootImage:
      return StartTransfer(1);
    case Step::JudgeBootPass:
      return JudgeBootPass();
    case Step::EndBootPass:
      return EndBootPass();
    case Step::ExtractMainArchive:
      return RunArchiveStep(&UpgradeOperations::ExtractMainArchive, Step::ExpandMainArchive);
    case Step::ExpandMainArchive:
      return RunArchiveStep(&UpgradeOperations::ExpandMainArchive, Step::PrepareMainPass);
    case Step::PrepareMainPass:
      return PrepareMainPass();
    case Step::TransferMainImage:
      return StartTransfer(2);
    case Step::JudgeMainPass:
      return JudgeMainPass();
    case Step::Finish:
      return Finish();
    case Step::Fail:
      return Fail();
    case Step::End:
      return End();
  }
}

bool StepMachine::Stalled() const {
  const Step step = static_cast<Step>(state_.step.CurrentStep);
  // A running step or a running timer means the machine is still moving. WaitForUser and End stop
  // on purpose.
  if (inStep_ || form_.Timer1.Enabled()) return false;
  if (step == Step::WaitForUser || step == Step::End) return false;
  const bool transferStep = step == Step::TransferBootImage || step == Step::TransferMainImage;
  // During a transfer step the timer is off by design, so the machine counts as stalled there only
  // if the protocol is no longer in progress.
  return !(transferStep && form_.ApdProtocol1.InProgress());
}

void StepMachine::StartUp() {
  operations_.DeleteTemporaryFiles();
  form_.Timer1.SetEnabled(false);
  ReadCommandLine(commandLine_, state_.step);
  operations_.ReadPackageTrailer();
  operations_.DecodePackageTrailer();
  operations_.ApplyPackageSettings();
  form_.log.Add(ToUtf8(state_.package.settings.ProductName) +
                form_.log.Text(msgUtilityInitialized));
  if (state_.step.DebugMode) operations_.LogPackageInfo();
  operations_.Pause(500);
  operations_.DeleteTemporaryFiles();
  form_.CreateSearchWindow();
  // From here the probe steps run one per tick: COM1 (1) through COM4 (4), then the summary (5).
  Next(Step::ProbeCom1);
}

void StepMachine::ProbePort(std::uint8_t n) {
  form_.Timer1.SetEnabled(false);
  operations_.ProbePort(n);
  Next(StepAfterProbe(n));
}

void StepMachine::SummariseDiscovery() {
  form_.Timer1.SetEnabled(false);
  if (state_.step.DebugMode) form_.log.Add(msgDebugModeActive);
  if (state_.modem.ModemCount > 0) {
    OfferChoice();
    form_.log.Add(state_.modem.ModemCount == 1 ? msgPressFlash : msgEnsureCorrectModem);
  } else {
    form_.log.Add(msgNoModemsFound);
    form_.log.Add(msgEnsureModemInstalled);
    form_.DestroySearchWindow();
    // SetStep without Next: the timer switched on below runs End on the next tick. With modems
    // found, the same tick runs WaitForUser instead, which switches the timer off.
    SetStep(Step::End);
  }
  form_.Timer1.SetEnabled(true);
  if (form_.OnDiscoveryEnded) form_.OnDiscoveryEnded();
}

// The choice phase: Start Over, FLASH! while a box is ticked, the boxes of found modems.
void StepMachine::OfferChoice() {
  form_.Button4.SetEnabled(true);
  form_.UpdateFlashButton();
  SetStep(Step::WaitForUser);
  for (std::uint8_t n = 1; n <= 4; ++n) {
    // Only ports whose flag is exactly 1 get a box the user can tick.
    if (form_.PortFlagsRef().ModemFound[n] == 1) form_.PortCheckBox(n).SetEnabled(true);
  }
}

void StepMachine::WaitForUser() {
  form_.DestroySearchWindow();
  form_.Timer1.SetEnabled(false);
  if (OnAwaitingUser) OnAwaitingUser(Step::WaitForUser);
}

void StepMachine::LockWindow() {
  form_.Button1.SetEnabled(false);
  form_.Button2.SetEnabled(false);
  form_.Button4.SetEnabled(false);
  for (std::uint8_t n = 1; n <= 4; ++n)
    form_.PortCheckBox(n).SetEnabled(false);
}

// The highest ticked port, 0 when no box is ticked.
std::uint8_t StepMachine::TickedPort() {
  // The last ticked box wins: with COM2 and COM4 ticked this returns 4.
  std::uint8_t ticked = 0;
  for (std::uint8_t n = 1; n <= 4; ++n) {
    if (form_.PortCheckBox(n).Checked()) ticked = n;
  }
  return ticked;
}

bool BootPassWanted(const package::PackageInfo& info) {
  // A boot pass needs a boot image of at least one byte, and either a named boot model or a
  // package that ignores the model.
  return info.BootLength >= 1 && (!info.BootModel.empty() || info.IgnoreModel);
}

// The main pass follows the boot pass only when the package has a main image.
bool StepMachine::MainPassWanted() const {
  // Without a boot pass the main pass is the whole upgrade, so it is wanted whatever MainLength
  // says. With a boot pass it is wanted only when MainLength ≥ 1.
  return !BootPassWanted(state_.package.info) || state_.package.info.MainLength >= 1;
}

void StepMachine::BeginFlashing() {
  form_.Timer1.SetEnabled(false);
  LockWindow();
  const std::uint8_t port = TickedPort();
  if (port == 0) {
    // The box was unticked after FLASH!: nothing to flash, back to the choice.
    form_.Button1.SetEnabled(true);
    OfferChoice();
    return;
  }
  std::uint8_t& selectedPort = form_.SelectedPortRef();
  selectedPort = port;
  // From here every way to End counts as an upgrade started; only a later UpgradeSucceeded turns
  // it into a success.
  outcome_.UpgradeStarted();
  // Nothing reaches the modem unless every image it is to receive is sound.
  if (!PackageReady(operations_.CheckPackageIntegrity(BootPassWanted(state_.package.info),
                                                      MainPassWanted()))) {
    return Next(Step::End);
  }
  // A port whose code is flagged damaged skips the country check. A rejected country ends the
  // program through RejectUtility.
  if (form_.PortFlagsRef().CodeDamaged[selectedPort] != 1) {
    if (!operations_.CheckCountry()) return Next(Step::End);
    if (state_.modem.CountryRejected == 1) {
      outcome_.PackageCannotServe();
      operations_.RejectUtility();
    }
  }
  Next(BootPassWanted(state_.package.info) ? Step::ExtractBootArchive : Step::ExtractMainArchive);
}

void StepMachine::RunArchiveStep(package::ArchiveOutcome (UpgradeOperations::*operation)(),
                                 Step next) {
  form_.Timer1.SetEnabled(false);
  // One helper serves all four archive steps through a pointer to member.
  Next(PackageReady((operations_.*operation)()) ? next : Step::End);
}

bool StepMachine::PackageReady(package::ArchiveOutcome outcome) {
  // Only PackageDamaged is noted as an unusable package; any other outcome that is not Ready still
  // ends the upgrade, without that note.
  if (outcome == package::ArchiveOutcome::PackageDamaged) outcome_.PackageCannotServe();
  return outcome == package::ArchiveOutcome::Ready;
}

void StepMachine::PrepareBootPass() {
  form_.Timer1.SetEnabled(false);
  if (!operations_.EnterFlashMode()) {
    DeleteHexFile();
    return Next(Step::End);
  }
  if (!operations_.CheckBootProduct()) {
    // Not a failure: the boot image is for another product; back to the modem code, and the
    // main pass follows.
    DeleteHexFile();
    operations_.Pause(500);
    operations_.SendCommand("ATGM\r");
    operations_.Pause(2000);
    return Next(Step::EndBootPass);
  }
  // A failure here leaves the HEX file in place; End deletes it.
  if (!operations_.EnterProgramming()) return Next(Step::End);
  Next(Step::TransferBootImage);
  // Runs after Next, so the progress bar shows while the transfer step waits for its first tick.
  ShowProgress(true);
}

void StepMachine::PrepareMainPass() {
  form_.Timer1.SetEnabled(false);
  LockWindow();
  // If no box is ticked now, the port chosen at FLASH! stays selected.
  if (const std::uint8_t port = TickedPort(); port != 0) form_.SelectedPortRef() = port;
  if (!operations_.EnterFlashMode()) return Next(Step::End);
  if (!operations_.CheckMainProduct()) {
    DeleteHexFile();
    return Next(Step::End);
  }
  if (!operations_.EnterProgramming()) return Next(Step::End);
  Next(Step::TransferMainImage);
  ShowProgress(true);
}

void StepMachine::StartTransfer(std::uint8_t pass) {
  form_.Timer1.SetEnabled(false);
  // No Next here: the timer stays off until the protocol reports the end of the transfer.
  // TransferPass tells that handler whether the boot pass (1) or the main pass (2) has ended.
  state_.step.TransferPass = pass;
  if (state_.step.DebugMode) form_.log.Add(pass == 1 ? msgFlashingBoot : msgFlashingMain);
  operations_.StartHexTransfer();
}

void StepMachine::JudgeBootPass() {
  form_.Timer1.SetEnabled(false);
  // Without a main image the boot pass is the whole upgrade.
  if (operations_.AwaitProgrammingVerdict(1000) && state_.package.info.MainLength < 1) {
    outcome_.UpgradeSucceeded();
  }
  operations_.Pause(1000);
  // The boot pass goes on only when the modem answered that its code starts, whether or not this
  // was the final pass.
  if (state_.modem.ModemCodeVerdict == 1) return Next(Step::EndBootPass);
  DeleteHexFile();
  Next(Step::Fail);
}

void StepMachine::EndBootPass() {
  form_.Timer1.SetEnabled(false);
  DeleteHexFile();
  form_.Gauge1.SetProgress(0);
  // A package without a main image ends here after a boot pass; otherwise the main archive
  // follows.
  Next(state_.package.info.MainLength < 1 ? Step::End : Step::ExtractMainArchive);
}

void StepMachine::JudgeMainPass() {
  form_.Timer1.SetEnabled(false);
  // A failed main verdict still goes to Finish; the run's outcome simply stays unsuccessful.
  if (operations_.AwaitProgrammingVerdict(5000)) outcome_.UpgradeSucceeded();
  Next(Step::Finish);
}

void StepMachine::Finish() {
  form_.Timer1.SetEnabled(false);
  DeleteHexFile();
  if (state_.step.DebugMode) form_.log.Add(msgRewritingNvram);
  form_.log.Add(msgResettingModem);
  operations_.RewriteNvramTemplates();
  Next(Step::End);
}

void StepMachine::Fail() {
  form_.Timer1.SetEnabled(false);
  if (state_.step.DebugMode) form_.log.Add(msgFailure);
  Next(Step::End);
}

void StepMachine::End() {
  // Closed first, so no later step leaves the modem's port open when the user takes over again.
  form_.ApdComPort1.SetOpen(false);
  // A pass that ended early (no flash mode, no programming mode) leaves its HEX file; nothing
  // needs it any more.
  DeleteHexFile();
  form_.Timer1.SetEnabled(false);
  form_.Button4.SetEnabled(true);
  form_.Button1.SetEnabled(true);
  ShowProgress(false);
  form_.Gauge1.SetProgress(0);
  form_.log.Add(msgComplete);
  // The listener hears End only after "Complete." is logged.
  if (OnAwaitingUser) OnAwaitingUser(Step::End);
}

void StepMachine::ShowProgress(bool visible) {
  form_.Label9.SetVisible(visible);
  form_.Gauge1.SetVisible(visible);
}

void StepMachine::DeleteHexFile() {
  package::RemoveTemporaryFile(state_.package.pass.HexFileName);
}

void StepMachine::SetStep(Step step) {
  state_.step.CurrentStep = StepNumber(step);
}

void StepMachine::Next(Step step) {
  SetStep(step);
  // This is the only place that hands control to the next tick; steps that end without calling it
  // wait for an event.
  form_.Timer1.SetEnabled(true);
}

}  // namespace app
