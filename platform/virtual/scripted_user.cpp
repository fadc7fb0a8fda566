/*
 * Turns a test's scripted reactions into loop events: modal-box actions queue up and are paired
 * with boxes in the order the boxes come up, and each log trigger listens on its memo until its
 * line appears. Actions are scheduled, never run inside the notification.
 */
#include "platform/virtual/scripted_user.h"

#include <algorithm>
#include <stdexcept>

#include "platform/find_button.h"

namespace platform {

ScriptedUser::ScriptedUser(VirtualEventLoop& loop, Application& app)
    : loop_(loop), modalWatch_(app, [this](Form& box) { BoxCameUp(box); }) {}

ScriptedUser::~ScriptedUser() {
  for (const LogTrigger& trigger : logTriggers_) {
    if (trigger.memo) trigger.memo->Unsubscribe(trigger.token);
  }
}

void ScriptedUser::BoxCameUp(Form& box) {
  if (boxActions_.empty()) return;
  // Each box takes the oldest waiting action; a box that comes up with none queued is left alone.
  auto [action, delay] = std::move(boxActions_.front());
  boxActions_.pop_front();
  loop_.ScheduleAfter(delay, [this, box = &box, action = std::move(action)] {
    // A box closed during the delay drops the action.
    if (modalWatch_.StillUp(box)) action(*box);
  });
}

void ScriptedUser::WhenLogLine(Memo& memo, std::string line, Action action, Micros delay) {
  LogTrigger& trigger = logTriggers_.emplace_back(
      LogTrigger{&memo, 0, std::move(line), std::move(action), delay, memo.Lines().size()});
  trigger.token = memo.Subscribe([this, &trigger] { MemoChanged(trigger); });
}

void ScriptedUser::MemoChanged(LogTrigger& trigger) {
  const std::vector<std::string>& lines = trigger.memo->Lines();
  const std::size_t from = std::min(trigger.scanned, lines.size());  // the memo may be cleared
  trigger.scanned = lines.size();
  if (std::find(lines.begin() + from, lines.end(), trigger.line) == lines.end()) return;

  // Unsubscribing and nulling memo make the trigger fire once and keep the destructor from
  // unsubscribing again.
  trigger.memo->Unsubscribe(trigger.token);
  trigger.memo = nullptr;
  loop_.ScheduleAfter(trigger.delay, std::move(trigger.action));
}

void ScriptedUser::WhenModal(BoxAction action, Micros delay) {
  boxActions_.emplace_back(std::move(action), delay);
}

void ScriptedUser::Answer(Form& box, int modalResult) {
  Button* button =
      FindButton(box, [modalResult](const Button& b) { return b.ModalResult() == modalResult; });
  if (!button) {
    throw std::logic_error("modal box \"" + box.Name() + "\" has no button for result " +
                           std::to_string(modalResult));
  }
  button->Click();
}

}  // namespace platform
