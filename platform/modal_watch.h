#pragma once

#include <functional>
#include <map>

#include "platform/application.h"
#include "platform/widgets.h"

namespace platform {

// Tells whoever plays the user when a form comes up as a modal box, at the change that shows
// it; the box is then up, its modal loop about to run. Declare it after the application: it
// leaves the forms when destroyed.
class ModalWatch {
 public:
  ModalWatch(Application& app, std::function<void(Form& box)> cameUp);
  ~ModalWatch();
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

  // Whether the box is still up: not destroyed, and still modal.
  bool StillUp(const Form* box) const;

 private:
  struct WatchedForm {
    int token;
    bool modalShowing;
  };

  void Watch(Form& form);
  void FormChanged(Form& form);

  Application& app_;
  std::function<void(Form& box)> cameUp_;
  int formsToken_;
  std::map<Form*, WatchedForm> forms_;
};

}  // namespace platform
