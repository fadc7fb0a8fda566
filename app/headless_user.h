#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/run_outcome.h"
#include "app/run_record.h"
#include "app/step_machine.h"
#include "platform/event_loop.h"
#include "platform/modal_watch.h"

namespace app {

// The user's part in a run without a window, played on the widget model as a person plays it,
// each action an event of its own: once discovery has offered its modems, it ticks the box of
// the port to flash (or keeps the one discovery ticked) and presses FLASH!; once the log says
// "Complete." it presses Quit. Every box is answered with its default at once (its text is on
// standard error already), though not before the alert sound that came with it has played.
// No modem where it was to look ends the run as "no modem to flash", and an error that leaves
// the step machine stalled ends it as stopped.
class HeadlessUser {
 public:
  // flashPort: COM n to flash, 0 for the one discovery ticked. closeDown ends the run at once.
  HeadlessUser(TForm1& form, StepMachine& machine, RunOutcome& outcome, RunRecord* record,
               std::uint8_t flashPort, std::function<void()> closeDown);
  ~HeadlessUser();
  HeadlessUser(const HeadlessUser&) = delete;
  HeadlessUser& operator=(const HeadlessUser&) = delete;

 private:
  void AwaitingUser(Step step);
  void ChooseAndFlash();
  void NoModemToFlash();
  void BoxCameUp(platform::Form& box);
  void AnswerAfterTheSound();
  void Answer(platform::Form* box);
  void EndIfStalled();
  // Runs fn as an event of its own, unless this user is gone by then.
  void Later(std::function<void()> fn);

  TForm1& form_;
  platform::EventLoop& loop_;
  StepMachine& machine_;
  RunOutcome& outcome_;
  RunRecord* record_;
  const std::uint8_t flashPort_;
  std::function<void()> closeDown_;
  platform::ModalWatch modalWatch_;
  bool flashPressed_ = false;
  // Boxes that wait for the sound to end, with the time they came up.
  std::vector<std::pair<platform::Form*, std::uint32_t>> waitingBoxes_;
  std::optional<platform::EventLoop::TimerId> soundCheck_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
