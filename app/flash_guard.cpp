#include "app/flash_guard.h"

#include <string>

#include "platform/exceptions.h"

namespace app {

FlashGuard::FlashGuard(TForm1& form, ProgramState& state, UpgradeOperations& operations,
                       ComPortDevices& ports, RunRecord* record, platform::StopSignals* stopSignals)
    : form_(form),
      state_(state),
      operations_(operations),
      ports_(ports),
      record_(record),
      stopSignals_(stopSignals) {
  form_.OnCloseQuery = [this] { return CloseQuery(); };
  if (stopSignals_) {
    stopSignals_->OnSignal = [this](platform::StopSignal signal) { OnStopSignal(signal); };
  }
}

FlashGuard::~FlashGuard() {
  form_.OnCloseQuery = nullptr;
  if (stopSignals_) stopSignals_->OnSignal = nullptr;
}

// FLASH! sets step 21 one tick before that step disables Quit; only a flash disables Quit.
bool FlashGuard::FlashInProgress() const {
  return !interrupted_ && (state_.step.CurrentStep == 21 || !form_.Button1.Enabled());
}

bool FlashGuard::CloseQuery() {
  if (!FlashInProgress()) return true;
  if (asking_) return false;  // the question is on the screen already
  asking_ = true;
  // The upgrade goes on while the question waits for an answer.
  const int answer =
      form_.App().MessageBox(CloseDuringFlashQuestion, "", platform::MessageIcon::Warning,
                             platform::MessageButtons::YesNo);
  asking_ = false;
  if (answer != platform::mrYes) return false;
  // The flash may have reached a safe point while the question was up.
  if (FlashInProgress()) Interrupt();
  return !form_.App().Loop().Terminated();
}

void FlashGuard::OnStopSignal(platform::StopSignal signal) {
  const std::string name = platform::StopSignalName(signal);
  if (!FlashInProgress()) {
    if (record_) record_->Diagnostic(name + ": closing.");
    stoppedBySignal_ = true;
    CloseDown();
    return;
  }
  if (++heldSignals_ == 1) {
    if (record_) {
      record_->Diagnostic(name +
                          " held: an upgrade is in progress, and stopping now can leave "
                          "the modem without working code. Send it again to stop anyway.");
    }
    return;
  }
  if (record_) record_->Diagnostic(name + " again: stopping the upgrade.");
  Interrupt();
}

void FlashGuard::Interrupt() {
  interrupted_ = true;
  ports_.Seal();
  CloseDown();
}

void FlashGuard::CloseDown() {
  form_.ApdComPort1.SetOpen(false);
  try {
    operations_.DeleteTemporaryFiles();
  } catch (const platform::Exception& error) {
    if (record_) record_->Diagnostic("Temporary files left: " + error.Message());
  }
  form_.Close();
}

}  // namespace app
