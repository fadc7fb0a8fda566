/*
 * Form keeps its window state (client size, border icons, showing, modal flag, modal result) and
 * calls Changed or Assign for each of these changes. It is registered with the Application for its
 * whole life. ShowModal runs a nested event loop that Close, SetModalResult and KeyPress end,
 * either by setting a result or by hiding the form.
 */
#include <functional>

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/find_button.h"
#include "platform/widgets.h"

namespace platform {

Form::Form(Application& app, Form* owner, std::string name)
    : Control(nullptr, std::move(name)), app_(app), owner_(owner) {
  app_.FormCreated(*this);
}

Form::~Form() {
  app_.FormDestroyed(*this);
}

void Form::SetClientSize(int width, int height) {
  if (width == clientWidth_ && height == clientHeight_) return;
  clientWidth_ = width;
  clientHeight_ = height;
  Changed();
}

void Form::SetBorderIcons(bool systemMenu, bool minimize) {
  if (systemMenu == systemMenu_ && minimize == minimizeBox_) return;
  systemMenu_ = systemMenu;
  minimizeBox_ = minimize;
  Changed();
}

void Form::Show() {
  if (!shownBefore_) {
    shownBefore_ = true;
    if (OnShow) OnShow();
  }
  Assign(showing_, true);
}

int Form::ShowModal() {
  // Refuses a form that is already visible or already modal, so one form never runs two modal
  // loops.
  if (showing_ || modal_) throw Exception("Cannot make a visible window modal");
  EventLoop& loop = app_.Loop();
  Assign(modalResult_, mrNone);
  Assign(modal_, true);
  app_.ModalStarted(*this);
  // Runs on both the normal and the exceptional way out, so the application's modal bookkeeping
  // and the flags are undone even when a handler inside the loop throws.
  const auto endModal = [this] {
    app_.ModalEnded(*this);
    Assign(showing_, false);
    Assign(modal_, false);
  };
  try {
    Show();
    // Stops once a result is set, the form is hidden, or the event loop is terminating.
    while (modalResult_ == mrNone && showing_ && !loop.Terminated()) {
      loop.ProcessMessages(EventLoop::WaitForever);
    }
  } catch (...) {
    endModal();
    throw;
  }
  endModal();
  // A box swept away by the end of the program counts as cancelled.
  if (modalResult_ == mrNone) Assign(modalResult_, mrCancel);
  return modalResult_;
}

void Form::Close() {
  // Closing a modal box that has no answer yet records cancel, and that ends ShowModal's loop.
  if (modal_ && modalResult_ == mrNone) Assign(modalResult_, mrCancel);
  Assign(showing_, false);
  if (app_.MainForm() == this) app_.MainFormClosed();
}

void Form::RequestClose() {
  if (OnCloseQuery && !OnCloseQuery()) return;
  Close();
}

void Form::SetModalResult(int result) {
  Assign(modalResult_, result);
}

void Form::KeyPress(Key key) {
  if (key == Key::Enter) {
    if (Button* button = FindButton(*this, std::mem_fn(&Button::Default))) button->Click();
    return;
  }
  // Any key other than Enter is treated as cancel. It clicks the Cancel button, or closes a modal
  // form that has no such button.
  if (Button* button = FindButton(*this, std::mem_fn(&Button::Cancel))) {
    button->Click();
  } else if (modal_ && AcceptsInput()) {
    Close();
  }
}

}  // namespace platform
