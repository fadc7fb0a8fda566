#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "platform/qt/control_bindings.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/subscription.h"
#include "platform/widgets.h"

class QMenuBar;

namespace platform {

// The top-level window of one form: its menu bar above a client area of the form's client size,
// with a widget for every control. Made when the form is first shown, after its controls exist.
class FormWindow : public QWidget {
 public:
  // A window of class Window (this one or a kind of it) for the form, showing the form's state
  // and following it from now on. ownerWindow: the window of the form's owner, when it has one.
  template <typename Window, typename FormKind>
  static std::unique_ptr<FormWindow> Open(FormKind& form, QtEventLoop& loop,
                                          FormWindow* ownerWindow) {
    std::unique_ptr<FormWindow> window(new Window(form, loop, ownerWindow));
    // Only now is the window complete: its first drawing may show it at its final size.
    window->Follow();
    return window;
  }
  ~FormWindow() override;

  QWidget& ClientArea() const { return *client_; }
  QMenuBar* MenuBar() const { return menuBar_; }
  // The widget bound to a control of this form, or nullptr.
  QWidget* WidgetOf(const Control& control) const;

  // The form and its controls are being destroyed: never touch them again.
  void ModelGone();

 protected:
  FormWindow(Form& form, QtEventLoop& loop, FormWindow* ownerWindow);

  // The width of the client area: the form's, unless a kind of window needs more room.
  virtual int ClientWidth() const;

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenu();
  void BuildControls(Control& parent, QWidget& into);
  void Follow();
  void Sync();

  Form& form_;
  QtEventLoop& loop_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_;
  std::vector<std::unique_ptr<ControlBinding>> bindings_;
  std::map<const Control*, QWidget*> widgets_;
  std::vector<std::unique_ptr<Subscription>> menuSubscriptions_;
  std::unique_ptr<Subscription> formSubscription_;  // from Follow() on
  bool placed_ = false;
};

}  // namespace platform
