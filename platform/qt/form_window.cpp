/*
 * Shows a model Form as a top-level Qt window. The window flags come from the form's border style.
 * A fixed-size client widget holds one bound widget per control, built recursively, and an
 * optional menu bar sits above it. Follow subscribes to the form and syncs title, size and
 * visibility. ModelGone dereferences that subscription and also releases those of every binding
 * and menu item, so it needs Follow to have run first. Closing, Escape, Enter and menu clicks are
 * not acted on here; each is handed to the event loop as a call on the form.
 */
#include "platform/qt/form_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

#include "platform/find_button.h"
#include "platform/qt/qt_style.h"

namespace platform {
namespace {

Qt::WindowFlags FlagsFor(const Form& form) {
  switch (form.GetBorderStyle()) {
    case BorderStyle::None:
      // A borderless form becomes a frameless tool window that never takes focus, matching
      // WA_ShowWithoutActivating in the constructor and the skipped activateWindow in Sync.
      return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
             (form.StayOnTop() ? Qt::WindowStaysOnTopHint : Qt::WindowFlags());
    case BorderStyle::Dialog:
    case BorderStyle::Single: {
      Qt::WindowFlags flags =
          (form.GetBorderStyle() == BorderStyle::Dialog ? Qt::Dialog : Qt::Window) |
          Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (form.SystemMenu()) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      // A dialog border has no minimise box, whatever the form's border icons say.
      if (form.MinimizeBox() && form.GetBorderStyle() != BorderStyle::Dialog) {
        flags |= Qt::WindowMinimizeButtonHint;
      }
      // The size is fixed either way: a maximise box would have nothing to do.
      if (form.StayOnTop()) flags |= Qt::WindowStaysOnTopHint;
      return flags;
    }
  }
  // Reached only for a border style value outside the cases above.
  return Qt::Window;
}

}  // namespace

FormWindow::FormWindow(Form& form, QtEventLoop& loop, FormWindow* ownerWindow)
    : QWidget(nullptr, FlagsFor(form)), form_(form), loop_(loop), client_(new QWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // SetFixedSize fixes the window to the layout's size hint: the client's fixed size plus the menu
  // bar. The user therefore cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if (form.Menu()) BuildMenu();
  layout->addWidget(client_);
  ApplyFont(*this, form.GetFont(), false);
  if (form.GetBorderStyle() == BorderStyle::None) setAttribute(Qt::WA_ShowWithoutActivating);
  BuildControls(form, *client_);
  if (ownerWindow) {
    // Kept above its owner by the window manager.
    ownerWindow->create();
    create();
    windowHandle()->setTransientParent(ownerWindow->windowHandle());
  }
}

FormWindow::~FormWindow() = default;

void FormWindow::Follow() {
  formSubscription_ = std::make_unique<Subscription>(form_, [this] { Sync(); });
  // Sync runs once directly, so the window reflects the form's current state without waiting for a
  // change.
  Sync();
}

int FormWindow::ClientWidth() const {
  return form_.ClientWidth();
}

QWidget* FormWindow::WidgetOf(const Control& control) const {
  const auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

void FormWindow::ModelGone() {
  formSubscription_->Release();
  for (auto& binding : bindings_)
    binding->ModelGone();
  // Menu items belong to the form as well.
  for (auto& subscription : menuSubscriptions_)
    subscription->Release();
}

void FormWindow::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  layout()->addWidget(menuBar_);
  for (MenuItem* item : form_.Menu()->Items()) {
    QAction* action = menuBar_->addAction(QString::fromStdString(item->Caption()));
    QObject::connect(action, &QAction::triggered,
                     [this, item] { loop_.Deliver([item] { item->Click(); }); });
    // Later changes to the item's caption and enabled state reach the action only through this
    // subscription.
    const auto syncItem = [item, action] {
      action->setText(QString::fromStdString(item->Caption()));
      action->setEnabled(item->Enabled());
    };
    menuSubscriptions_.push_back(std::make_unique<Subscription>(*item, syncItem));
  }
}

void FormWindow::BuildControls(Control& parent, QWidget& into) {
  for (Control* child : parent.Children()) {
    // BindControl has already synced the new widget once. The child's own children are built
    // inside that widget, so Qt's parenting mirrors the control tree.
    auto binding = BindControl(*child, into, loop_);
    QWidget& widget = binding->Widget();
    // Keyed by control address, so WidgetOf can find, for example, the default button's widget
    // during Sync.
    widgets_[child] = &widget;
    bindings_.push_back(std::move(binding));
    BuildControls(*child, widget);
  }
}

void FormWindow::Sync() {
  setWindowTitle(QString::fromStdString(form_.Caption()));
  client_->setFixedSize(ClientWidth(), form_.ClientHeight());
  // Title and client size are refreshed on every sync. The steps below run only when visibility
  // must change, so modality, centring and focus are applied once per showing.
  if (form_.Showing() == isVisible()) return;
  if (!form_.Showing()) {
    hide();
    return;
  }
  setWindowModality(form_.Modal() ? Qt::ApplicationModal : Qt::NonModal);
  // Centring happens only on the first show; later shows keep the window where it was. adjustSize
  // comes first so that width() and height() include the menu bar.
  if (!placed_ && form_.Centered()) {
    adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Example: an available area of 1920x1040 at 0,0 has its centre at 959,519 (QRect's right edge
    // is 1919), so a 400x300 window goes to 759,369.
    move(screen.center() - QPoint(width() / 2, height() / 2));
  }
  placed_ = true;
  show();
  if (form_.GetBorderStyle() != BorderStyle::None) activateWindow();
  // Space presses the focused button: in a box that is the default, the safe answer.
  if (Button* button = FindButton(form_, std::mem_fn(&Button::Default))) {
    // When the default button has no bound widget, no focus is set.
    if (QWidget* widget = WidgetOf(*button)) widget->setFocus();
  }
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: the main form may ask first, a box's close cancels it. A form without a
  // close box cannot be closed by the window manager at all.
  event->ignore();
  // Ignoring the event keeps Qt from hiding the window; it is hidden only when the form stops
  // showing and Sync runs.
  if (form_.SystemMenu()) loop_.Deliver([this] { form_.RequestClose(); });
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      loop_.Deliver([this] { form_.KeyPress(Form::Key::Escape); });
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      loop_.Deliver([this] { form_.KeyPress(Form::Key::Enter); });
      return;
    default:
      // Other keys go to QWidget's handler, which ignores them so that they propagate as usual.
      QWidget::keyPressEvent(event);
  }
}

}  // namespace platform
