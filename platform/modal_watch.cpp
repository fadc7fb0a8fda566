/*
 * Subscribes to every form of the application, those present now and those created later. It calls
 * cameUp when a form's modal-and-showing state turns from false to true. forms_ keeps each form's
 * subscription token and its last state, and a form that is destroyed is unsubscribed and dropped.
 */
#include "platform/modal_watch.h"

#include <algorithm>

namespace platform {

ModalWatch::ModalWatch(Application& app, std::function<void(Form& box)> cameUp)
    : app_(app), cameUp_(std::move(cameUp)) {
  for (Form* form : app_.Forms())
    Watch(*form);
  formsToken_ = app_.WatchForms({
      [this](Form& form) { Watch(form); },
      [this](Form& form) {
        const auto it = forms_.find(&form);
        form.Unsubscribe(it->second.token);
        forms_.erase(it);
      },
  });
}

ModalWatch::~ModalWatch() {
  app_.UnwatchForms(formsToken_);
  for (const auto& [form, watched] : forms_)
    form->Unsubscribe(watched.token);
}

bool ModalWatch::StillUp(const Form* box) const {
  const std::vector<Form*>& forms = app_.Forms();
  // Membership is checked first, so Modal is never called through the pointer of a destroyed box.
  return std::find(forms.begin(), forms.end(), box) != forms.end() && box->Modal();
}

void ModalWatch::Watch(Form& form) {
  const int token = form.Subscribe([this, &form] { FormChanged(form); });
  forms_[&form] = WatchedForm{token, false};
  // Checking at once reports a form that is already up as a modal box when watching begins.
  FormChanged(form);
}

void ModalWatch::FormChanged(Form& form) {
  WatchedForm& watched = forms_.at(&form);
  const bool modalShowing = form.Modal() && form.Showing();
  // Only the false-to-true edge reports, so further changes while the box stays up stay silent.
  const bool cameUp = modalShowing && !watched.modalShowing;
  watched.modalShowing = modalShowing;
  if (cameUp && cameUp_) cameUp_(form);
}

}  // namespace platform
