#include "app/headless_user.h"

#include "platform/sound_output.h"

namespace app {
namespace {

// The alert lasts a few seconds; a sound that never reports its end must not hold the run.
constexpr std::uint32_t SoundCheckMs = 100;
constexpr std::uint32_t LongestSoundMs = 10'000;

}  // namespace

HeadlessUser::HeadlessUser(TForm1& form, StepMachine& machine, RunOutcome& outcome,
                           RunRecord* record, std::uint8_t flashPort,
                           std::function<void()> closeDown)
    : form_(form),
      loop_(form.App().Loop()),
      machine_(machine),
      outcome_(outcome),
      record_(record),
      flashPort_(flashPort),
      closeDown_(std::move(closeDown)),
      modalWatch_(form.App(), [this](platform::Form& box) { BoxCameUp(box); }) {
  machine_.OnAwaitingUser = [this](Step step) { Later([this, step] { AwaitingUser(step); }); };
}

HeadlessUser::~HeadlessUser() {
  machine_.OnAwaitingUser = nullptr;
  if (soundCheck_) loop_.RemoveTimer(*soundCheck_);
}

void HeadlessUser::Later(std::function<void()> fn) {
  loop_.Post([alive = std::weak_ptr<int>(alive_), fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void HeadlessUser::AwaitingUser(Step step) {
  if (step == Step::WaitForUser) return ChooseAndFlash();
  // The end of the run: discovery found nothing to flash, or the upgrade is over.
  if (!flashPressed_) return NoModemToFlash();
  form_.Button1.Click();
}

void HeadlessUser::ChooseAndFlash() {
  if (flashPort_ != 0) {
    platform::CheckBox& box = form_.PortCheckBox(flashPort_);
    // Discovery enables the boxes of the ports where it found a modem.
    if (!box.Enabled()) return NoModemToFlash();
    if (!box.Checked()) box.Click();
  }
  if (!form_.Button2.Enabled()) return NoModemToFlash();
  flashPressed_ = true;
  form_.Button2.Click();
}

void HeadlessUser::NoModemToFlash() {
  const std::string where = flashPort_ == 0 ? "" : " on COM" + std::to_string(flashPort_);
  if (record_) record_->Detail("tessary-flash: no modem to flash" + where + ".");
  outcome_.NoModemToFlash();
  form_.Button1.Click();
}

void HeadlessUser::BoxCameUp(platform::Form& box) {
  waitingBoxes_.emplace_back(&box, loop_.TickCount());
  Later([this] { AnswerAfterTheSound(); });
}

// Only the innermost box takes a key; the others wait for their turn on the next check.
void HeadlessUser::AnswerAfterTheSound() {
  const bool playing = form_.App().Sound().Playing();
  const std::uint32_t now = loop_.TickCount();
  std::erase_if(waitingBoxes_,
                [this](const auto& waiting) { return !modalWatch_.StillUp(waiting.first); });
  platform::Form* answer = nullptr;
  std::erase_if(waitingBoxes_, [&](const auto& waiting) {
    const bool soundOver = !playing || ((now - waiting.second) & 0x7FFFFFFFu) >= LongestSoundMs;
    if (waiting.first != form_.App().ModalForm() || !soundOver) return false;
    answer = waiting.first;
    return true;
  });
  if (waitingBoxes_.empty() && soundCheck_) {
    loop_.RemoveTimer(*soundCheck_);
    soundCheck_.reset();
  } else if (!waitingBoxes_.empty() && !soundCheck_) {
    soundCheck_ = loop_.AddTimer(SoundCheckMs, [this] { AnswerAfterTheSound(); });
  }
  if (answer) Answer(answer);
}

void HeadlessUser::Answer(platform::Form* box) {
  box->KeyPress(platform::Form::Key::Enter);
  // An error box may have been all that is left of a step.
  Later([this] { EndIfStalled(); });
}

void HeadlessUser::EndIfStalled() {
  if (loop_.Terminated() || !machine_.Stalled()) return;
  if (record_) record_->Diagnostic("tessary-flash: the run cannot go on after this error.");
  outcome_.RunStopped();
  closeDown_();
}

}  // namespace app
