#pragma once

#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

#include "platform/qt/qt_event_loop.h"
#include "platform/qt/subscription.h"
#include "platform/widgets.h"

namespace platform {

// What a widget shows of one model property, so that a change elsewhere in the model leaves
// the widget alone: a new font, palette or text costs Qt a relayout and a repaint.
template <typename T>
class Shown {
 public:
  // Records value as shown; true when it differs from what was shown before (or nothing was).
  bool Changed(const T& value) {
    if (shown_ == value) return false;
    shown_ = value;
    return true;
  }

 private:
  std::optional<T> shown_;
};

// One model control and the Qt widget that shows it. Every change of the model is drawn at once,
// as far as it changed; what the user does to the widget goes to the model as a dispatched event.
class ControlBinding {
 public:
  virtual ~ControlBinding() = default;
  ControlBinding(const ControlBinding&) = delete;
  ControlBinding& operator=(const ControlBinding&) = delete;

  Control& Model() const { return control_; }
  QWidget& Widget() const { return widget_; }

  // Draws what has changed of the model's state.
  void Sync();
  // The model control has been destroyed: never touch it again.
  void ModelGone() { subscription_.Release(); }

 protected:
  ControlBinding(Control& control, QWidget& widget);

  // The kind's own properties, drawn before the geometry: a caption sizes a label.
  virtual void SyncContent() {}
  // Whether the text greys out when the control is disabled (buttons do, labels do not).
  virtual bool GreyWhenDisabled() const { return false; }

 private:
  QRect Geometry() const;

  Control& control_;
  QWidget& widget_;
  Shown<Font> font_;
  Shown<Color> background_;
  Shown<QRect> geometry_;
  Shown<bool> enabled_;
  Shown<bool> visible_;
  Shown<std::string> hint_;
  Subscription subscription_;
};

// The skeleton of one kind of binding: a widget of class View made inside parent for a control
// of class ModelClass.
template <typename ModelClass, typename View>
class BindingOf : public ControlBinding {
 public:
  using ModelType = ModelClass;

 protected:
  BindingOf(ModelClass& model, QWidget& parent) : BindingOf(model, new View(&parent)) {}

  ModelClass& model_;
  View& view_;

 private:
  // The widget belongs to parent, which deletes it.
  BindingOf(ModelClass& model, View* view)
      : ControlBinding(model, *view), model_(model), view_(*view) {}
};

// Makes the widget for a control inside parent and binds it.
std::unique_ptr<ControlBinding> BindControl(Control& control, QWidget& parent, QtEventLoop& loop);

}  // namespace platform
