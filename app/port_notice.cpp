/*
 * Keeps the COM1..COM4 tooltips and the notice label in step with ComPortDevices. The constructor
 * sets each port's hint, resets it whenever a port opens, and subscribes to the gauge so the
 * notice is cleared once the gauge becomes visible. The destructor detaches both hooks.
 * DiscoveryEnded builds the notice with OpenFailureNotice and shows it only while the gauge is
 * hidden.
 */
#include "app/port_notice.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace app {

PortNotice::PortNotice(TForm1& form, ComPortDevices& ports, RunRecord* record)
    : form_(form), ports_(ports), record_(record) {
  for (std::uint8_t n = 1; n <= platform::ComCount; ++n)
    ShowHint(n);
  // Replaces any earlier OnOpened handler. The destructor resets it to nullptr, so the ports never
  // call into a destroyed notice.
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
  // With the gauge already visible the notice would take the gauge's place, so it is not shown; an
  // empty text shows nothing either.
  if (notice.empty() || form_.Gauge1.Visible()) return;
  form_.noticeLabel.SetCaption(notice);
  form_.noticeLabel.SetVisible(true);
  if (record_) record_->Diagnostic(notice);
}

void PortNotice::Clear() {
  form_.noticeLabel.SetVisible(false);
  form_.noticeLabel.SetCaption("");
}

namespace {

// The ports that failed for one reason, reasons in the order they first came.
using PortsByReason = std::vector<std::pair<std::string, std::vector<std::string>>>;

std::vector<std::string>& PortsFor(PortsByReason& list, const std::string& reason) {
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& entry) { return entry.first == reason; });
  // Returns the existing list for a reason, or appends a new entry at the end, which keeps reasons
  // in first-seen order. The caller uses the reference at once, before the vector can grow again.
  return it != list.end() ? it->second
                          : list.emplace_back(reason, std::vector<std::string>{}).second;
}

}  // namespace

std::string OpenFailureNotice(const ComPortDevices& ports) {
  PortsByReason portsByReason;
  std::vector<std::string> remedies;
  for (std::uint8_t n = 1; n <= platform::ComCount; ++n) {
    const auto& failure = ports.Failure(n);
    if (!failure) continue;
    PortsFor(portsByReason, failure->Reason()).push_back("COM" + std::to_string(n));
    const std::string remedy = failure->Remedy();
    // Each remedy is kept once, in first-seen order; empty remedies are dropped.
    if (!remedy.empty() && std::find(remedies.begin(), remedies.end(), remedy) == remedies.end()) {
      remedies.push_back(remedy);
    }
  }
  if (portsByReason.empty()) return {};
  std::string failed;
  for (const auto& [reason, coms] : portsByReason) {
    if (!failed.empty()) failed += ", ";
    for (std::size_t i = 0; i < coms.size(); ++i)
      failed += (i == 0 ? "" : i + 1 == coms.size() ? " and " : ", ") + coms[i];
    failed += " (" + reason + ")";
  }
  std::string notice = "Could not open " + failed + ".";
  for (std::string remedy : remedies) {
    // Only the first letter is capitalised. remedy is never empty here, because empty remedies
    // were skipped above.
    remedy[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(remedy[0])));
    notice += " " + remedy + ".";
  }
  return notice;
}

}  // namespace app
