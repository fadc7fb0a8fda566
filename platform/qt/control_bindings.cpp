#include "platform/qt/control_bindings.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <tuple>

#include "platform/qt/bevel_panel.h"
#include "platform/qt/gauge_widget.h"
#include "platform/qt/qt_style.h"

namespace platform {

ControlBinding::ControlBinding(Control& control, QWidget& widget)
    : control_(control), widget_(widget), subscription_(control, [this] { Sync(); }) {}

void ControlBinding::Sync() {
  if (font_.Changed(control_.GetFont())) ApplyFont(widget_, control_.GetFont(), GreyWhenDisabled());
  if (background_.Changed(control_.GetColor())) ApplyBackground(widget_, control_.GetColor());
  SyncContent();
  if (const QRect geometry = Geometry(); geometry_.Changed(geometry)) widget_.setGeometry(geometry);
  if (enabled_.Changed(control_.Enabled())) widget_.setEnabled(control_.Enabled());
  if (visible_.Changed(control_.Visible())) widget_.setVisible(control_.Visible());
  if (hint_.Changed(control_.Hint())) widget_.setToolTip(QString::fromStdString(control_.Hint()));
}

QRect ControlBinding::Geometry() const {
  const Bounds& bounds = control_.GetBounds();
  // A control without a size takes the size of its content (a label's caption).
  const QSize size = bounds.width == 0 && bounds.height == 0 ? widget_.sizeHint()
                                                             : QSize(bounds.width, bounds.height);
  return QRect(QPoint(bounds.left, bounds.top), size);
}

namespace {

QString ToQString(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

class LabelBinding final : public BindingOf<Label, QLabel> {
 public:
  LabelBinding(Label& label, QWidget& parent, QtEventLoop&) : BindingOf(label, parent) {
    view_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 private:
  void SyncContent() override {
    if (caption_.Changed(model_.Caption())) view_.setText(ToQString(model_.Caption()));
    if (wordWrap_.Changed(model_.WordWrap())) view_.setWordWrap(model_.WordWrap());
  }
  Shown<std::string> caption_;
  Shown<bool> wordWrap_;
};

class PanelBinding final : public BindingOf<Panel, BevelPanel> {
 public:
  PanelBinding(Panel& panel, QWidget& parent, QtEventLoop&) : BindingOf(panel, parent) {}

 private:
  void SyncContent() override {
    if (bevels_.Changed({model_.BevelInner(), model_.BevelOuter()})) {
      view_.SetBevels(model_.BevelInner(), model_.BevelOuter());
    }
    if (caption_.Changed(model_.Caption())) view_.SetCaption(ToQString(model_.Caption()));
  }
  Shown<std::pair<Bevel, Bevel>> bevels_;
  Shown<std::string> caption_;
};

class ButtonBinding final : public BindingOf<Button, QPushButton> {
 public:
  ButtonBinding(Button& button, QWidget& parent, QtEventLoop& loop) : BindingOf(button, parent) {
    // Enter and Esc belong to the form, which knows its default and cancel buttons.
    view_.setAutoDefault(false);
    QObject::connect(&view_, &QPushButton::clicked,
                     [this, &loop] { loop.Deliver([this] { model_.Click(); }); });
  }

 private:
  void SyncContent() override {
    if (caption_.Changed(model_.Caption())) view_.setText(ToQString(model_.Caption()));
  }
  bool GreyWhenDisabled() const override { return true; }
  Shown<std::string> caption_;
};

// The box's tick and an edit's text may have been changed by the user in the widget itself, so
// the model is held against what the widget shows, not against what it was last given.
class CheckBoxBinding final : public BindingOf<CheckBox, QCheckBox> {
 public:
  CheckBoxBinding(CheckBox& checkBox, QWidget& parent, QtEventLoop& loop)
      : BindingOf(checkBox, parent) {
    // Qt has already toggled the box; the model decides, and the box shows what it decided.
    QObject::connect(&view_, &QCheckBox::clicked, [this, &loop] {
      loop.Deliver([this] { model_.Click(); });
      Sync();
    });
  }

 private:
  void SyncContent() override {
    if (view_.isChecked() != model_.Checked()) view_.setChecked(model_.Checked());
  }
  bool GreyWhenDisabled() const override { return true; }
};

class EditBinding final : public BindingOf<Edit, QLineEdit> {
 public:
  EditBinding(Edit& edit, QWidget& parent, QtEventLoop&) : BindingOf(edit, parent) {}

 private:
  void SyncContent() override {
    const QString text = ToQString(model_.Text());
    if (view_.text() != text) view_.setText(text);
  }
};

// The log: lines are only ever appended or all cleared, so only the new ones are drawn.
class MemoBinding final : public BindingOf<Memo, QPlainTextEdit> {
 public:
  MemoBinding(Memo& memo, QWidget& parent, QtEventLoop&) : BindingOf(memo, parent) {}

 private:
  void SyncContent() override {
    if (readOnly_.Changed(model_.ReadOnly())) {
      view_.setReadOnly(model_.ReadOnly());
      if (model_.ReadOnly()) {
        view_.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
      }
    }
    if (verticalScrollBar_.Changed(model_.VerticalScrollBar())) {
      view_.setVerticalScrollBarPolicy(model_.VerticalScrollBar() ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    }
    if (wordWrap_.Changed(model_.WordWrap())) {
      view_.setLineWrapMode(model_.WordWrap() ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
      // Lines that do not wrap can still be read whole: a bar comes when one is too wide.
      view_.setHorizontalScrollBarPolicy(model_.WordWrap() ? Qt::ScrollBarAlwaysOff
                                                           : Qt::ScrollBarAsNeeded);
    }
    const auto& lines = model_.Lines();
    if (lines.size() < shownLines_) {
      view_.clear();
      shownLines_ = 0;
    }
    for (; shownLines_ < lines.size(); ++shownLines_) {
      view_.appendPlainText(ToQString(lines[shownLines_]));
    }
  }
  Shown<bool> readOnly_;
  Shown<bool> verticalScrollBar_;
  Shown<bool> wordWrap_;
  std::size_t shownLines_ = 0;
};

class GaugeBinding final : public BindingOf<Gauge, GaugeWidget> {
 public:
  GaugeBinding(Gauge& gauge, QWidget& parent, QtEventLoop&) : BindingOf(gauge, parent) {}

 private:
  void SyncContent() override {
    if (state_.Changed({model_.MinValue(), model_.MaxValue(), model_.Progress()})) {
      view_.SetState(model_.MinValue(), model_.MaxValue(), model_.Progress());
    }
    if (colors_.Changed({model_.GetColor(), model_.ForeColor()})) {
      view_.SetColors(
          ToQColor(model_.GetColor()).value_or(view_.palette().color(QPalette::Button)),
          ToQColor(model_.ForeColor()).value_or(view_.palette().color(QPalette::Highlight)));
    }
  }
  Shown<std::tuple<std::int64_t, std::int64_t, std::int64_t>> state_;
  Shown<std::pair<Color, Color>> colors_;
};

class ImageBinding final : public BindingOf<Image, QLabel> {
 public:
  ImageBinding(Image& image, QWidget& parent, QtEventLoop&) : BindingOf(image, parent) {}

 private:
  void SyncContent() override {
    if (pixels_.Changed(model_.Pixels())) {
      const QImage picture(reinterpret_cast<const uchar*>(model_.Pixels().data()),
                           model_.PixelWidth(), model_.PixelHeight(), QImage::Format_ARGB32);
      view_.setPixmap(QPixmap::fromImage(picture));  // a deep copy: the model keeps its pixels
    }
    if (stretch_.Changed(model_.Stretch())) view_.setScaledContents(model_.Stretch());
  }
  Shown<std::vector<std::uint32_t>> pixels_;
  Shown<bool> stretch_;
};

// A control with nothing of its own to draw (the hidden media player): a place and a state.
class PlainBinding final : public BindingOf<Control, QWidget> {
 public:
  PlainBinding(Control& control, QWidget& parent, QtEventLoop&) : BindingOf(control, parent) {}
};

using BindingMaker = std::unique_ptr<ControlBinding> (*)(Control&, QWidget&, QtEventLoop&);

// The binding of its kind when the control is of its model class, else nothing.
template <typename Binding>
std::unique_ptr<ControlBinding> TryBind(Control& control, QWidget& parent, QtEventLoop& loop) {
  auto* model = dynamic_cast<typename Binding::ModelType*>(&control);
  if (!model) return nullptr;
  return std::make_unique<Binding>(*model, parent, loop);
}

// The kinds with something of their own to draw, tried in order.
constexpr BindingMaker BindingMakers[] = {
    TryBind<LabelBinding>, TryBind<PanelBinding>, TryBind<ButtonBinding>, TryBind<CheckBoxBinding>,
    TryBind<EditBinding>,  TryBind<MemoBinding>,  TryBind<GaugeBinding>,  TryBind<ImageBinding>,
};

}  // namespace

std::unique_ptr<ControlBinding> BindControl(Control& control, QWidget& parent, QtEventLoop& loop) {
  std::unique_ptr<ControlBinding> binding;
  for (const BindingMaker make : BindingMakers) {
    if ((binding = make(control, parent, loop))) break;
  }
  if (!binding) binding = std::make_unique<PlainBinding>(control, parent, loop);
  binding->Sync();
  return binding;
}

}  // namespace platform
