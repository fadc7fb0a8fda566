#include "app/port_notice.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace app {

PortNotice::PortNotice(TForm1& form, ComPortDevices& ports, RunRecord* record)
    : form_(form), ports_(ports), record_(record) {
  for (std::uint8_t n = 1; n <= platform::ComCount; ++n)
    ShowHint(n);
  ports_.OnOpened = [this](std::uint8_t comNumber) { ShowHint(comNumber); };
  // The notice lies where the progress gauge comes, and goes for good when the gauge comes.
  progressToken_ = form_.Gauge1.Subscribe([this] {
    if (form_.Gauge1.Visible()) Clear();
  });
}

PortNotice::~PortNotice() {
  ports_.OnOpened = nullptr;
  form_.Gauge1.Unsubscribe(progressToken_);
}

void PortNotice::ShowHint(std::uint8_t comNumber) {
  const std::string hint = ports_.Hint(comNumber);
  form_.PortLabel(comNumber).SetHint(hint);
  form_.PortEdit(comNumber).SetHint(hint);
}

void PortNotice::DiscoveryEnded() {
  const std::string notice = OpenFailureNotice(ports_);
  if (notice.empty() || form_.Gauge1.Visible()) return;
  form_.NoticeLabel.SetCaption(notice);
  form_.NoticeLabel.SetVisible(true);
  if (record_) record_->Diagnostic(notice);
}

void PortNotice::Clear() {
  form_.NoticeLabel.SetVisible(false);
  form_.NoticeLabel.SetCaption("");
}

std::string OpenFailureNotice(const ComPortDevices& ports) {
  std::string failed;
  std::vector<std::string> remedies;
  for (std::uint8_t n = 1; n <= platform::ComCount; ++n) {
    const auto& failure = ports.Failure(n);
    if (!failure) continue;
    if (!failed.empty()) failed += ", ";
    failed += "COM" + std::to_string(n) + " (" + failure->Reason() + ")";
    const std::string remedy = failure->Remedy();
    if (!remedy.empty() && std::find(remedies.begin(), remedies.end(), remedy) == remedies.end()) {
      remedies.push_back(remedy);
    }
  }
  if (failed.empty()) return {};
  std::string notice = "Could not open " + failed + ".";
  for (std::string remedy : remedies) {
    remedy[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(remedy[0])));
    notice += " " + remedy + ".";
  }
  return notice;
}

}  // namespace app
