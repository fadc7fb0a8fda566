#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_state.h"
#include "app/run_outcome.h"
#include "app/steps.h"
#include "app/upgrade_operations.h"

namespace app {

// The upgrade as a machine of numbered steps, one step per tick of the main window's Timer1.
// Every step switches the timer off before anything that pumps messages, so steps never nest;
// it chooses the next step from what the operations report and switches the timer on again,
// or leaves it off to wait for the user (WaitForUser, End) or for the end of a transfer.
class StepMachine {
 public:
  // outcome: told when an upgrade starts, succeeds, or finds that the package cannot serve.
  StepMachine(TForm1& form, ProgramState& state, UpgradeOperations& operations, RunOutcome& outcome,
              std::vector<std::string> commandLine);
  ~StepMachine();
  StepMachine(const StepMachine&) = delete;
  StepMachine& operator=(const StepMachine&) = delete;

  void Timer1Timer();

  // Whether the machine has stopped short: no step is running, the timer is off, and it waits
  // neither for the user nor for a transfer. Only an error that left a step does that.
  bool Stalled() const;

  // Runs when the machine has stopped to wait for the user: at WaitForUser, once discovery
  // has offered its modems, and at End, once "Complete." is in the log.
  std::function<void(Step)> OnAwaitingUser;

 private:
  void StartUp();
  void ProbePort(std::uint8_t n);
  void SummariseDiscovery();
  void WaitForUser();
  void BeginFlashing();
  // The archive steps: on to `next` when the operation has its file ready, else to the end.
  void RunArchiveStep(package::ArchiveOutcome (UpgradeOperations::*operation)(), Step next);
  void PrepareBootPass();
  void PrepareMainPass();
  void StartTransfer(std::uint8_t pass);
  void JudgeBootPass();
  void EndBootPass();
  void JudgeMainPass();
  void Finish();
  void Fail();
  void End();

  void OfferChoice();
  void LockWindow();
  std::uint8_t TickedPort();
  // Whether the package operation left the pass ready to go on; a damaged package is noted.
  bool PackageReady(package::ArchiveOutcome outcome);
  bool MainPassWanted() const;
  void ShowProgress(bool visible);
  void DeleteHexFile();
  void SetStep(Step step);
  // Sets the step and switches the timer on.
  void Next(Step step);

  TForm1& form_;
  ProgramState& state_;
  UpgradeOperations& operations_;
  RunOutcome& outcome_;
  std::vector<std::string> commandLine_;
  bool inStep_ = false;
};

// Whether an upgrade with this package begins with a boot pass.
bool BootPassWanted(const package::PackageInfo& info);

}  // namespace app
