/*
 * Keeps one entry per application form, holding a subscription to the form's changes and, once the
 * form is shown, its window. Forms that exist at construction are watched and checked at once.
 * Later forms are added and dropped through the application's created and destroyed notifications.
 * A window opens on the first change that finds its form showing, and it is given the owner form's
 * window if that window is open.
 */
#include "platform/qt/qt_view.h"

#include "platform/qt/message_box_window.h"

namespace platform {

QtView::QtView(Application& app, QtEventLoop& loop) : app_(app), loop_(loop) {
  watchToken_ = app_.WatchForms({.created = [this](Form& form) { Watch(form); },
                                 .destroyed = [this](Form& form) { Forget(form); }});
  for (Form* form : app_.Forms()) {
    Watch(*form);
    OnFormChanged(*form);
  }
}

QtView::~QtView() {
  app_.UnwatchForms(watchToken_);
}

FormWindow* QtView::WindowOf(const Form& form) const {
  const auto it = entries_.find(&form);
  return it == entries_.end() ? nullptr : it->second.window.get();
}

void QtView::Watch(Form& form) {
  entries_[&form].subscription =
      std::make_unique<Subscription>(form, [this, &form] { OnFormChanged(form); });
}

void QtView::Forget(Form& form) {
  const auto it = entries_.find(&form);
  if (it == entries_.end()) return;
  // By now the form's own controls are gone; only the Form part is left.
  it->second.subscription->Release();
  // The window is told first, so that it never touches the form again, and only then does erasing
  // the entry destroy it.
  if (it->second.window) it->second.window->ModelGone();
  entries_.erase(it);
}

void QtView::OnFormChanged(Form& form) {
  Entry& entry = entries_.at(&form);
  // A form gets a window at most once per entry; later changes leave the window as it is.
  if (entry.window || !form.Showing()) return;
  FormWindow* ownerWindow = form.Owner() ? WindowOf(*form.Owner()) : nullptr;
  // A message box's window sees to the box's icon and room itself.
  if (auto* box = dynamic_cast<MessageBoxForm*>(&form)) {
    entry.window = FormWindow::Open<MessageBoxWindow>(*box, loop_, ownerWindow);
  } else {
    entry.window = FormWindow::Open<FormWindow>(form, loop_, ownerWindow);
  }
}

}  // namespace platform
