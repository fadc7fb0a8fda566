#pragma once

#include "platform/application.h"
#include "platform/qt/form_window.h"

namespace platform {

// The window of a message box: the box's icon beside its text, and a client area wide enough
// for every control, since the box is laid out with rough text metrics.
class MessageBoxWindow final : public FormWindow {
 protected:
  int ClientWidth() const override;

 private:
  friend class FormWindow;  // made by FormWindow::Open
  MessageBoxWindow(MessageBoxForm& box, QtEventLoop& loop, FormWindow* ownerWindow);
  void AddIcon(MessageIcon icon);
};

}  // namespace platform
