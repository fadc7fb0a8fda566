/*
 * Mirrors the main window's progress gauge onto a stream during a run without a window. The
 * constructor subscribes to Gauge1 and to Memo1. Each gauge change becomes a formatted line, and
 * each memo change ends any line left open. State for each pass (start tick, starting byte count,
 * tenths printed) resets when the gauge hides or drops to 0. The destructor removes both
 * subscriptions.
 */
#include "app/headless_progress.h"

#include <algorithm>

#include "app/progress_line.h"
#include "app/step_machine.h"

namespace app {
namespace {

// The images of a package are flashed boot first; "image 2/2" is the main image after a boot
// image.
TransferProgress Figures(const ProgramState& state, std::int64_t sent, std::int64_t total) {
  const package::PackageInfo& info = state.package.info;
  // A package with a boot pass and a main image gives 2 images, so pass 1 shows "1/2" and later
  // passes show "2/2". A package with a main image only shows "1/1".
  const int images = (BootPassWanted(info) ? 1 : 0) + (info.MainLength >= 1 ? 1 : 0);
  const int image = state.step.TransferPass == 1 ? 1 : images;
  // The max keeps the image count at 1 or more, even for a package with no images counted.
  return {.image = image, .images = std::max(images, 1), .sent = sent, .total = total};
}

}  // namespace

HeadlessProgress::HeadlessProgress(TForm1& form, const ProgramState& state,
                                   platform::EventLoop& loop, std::ostream& out, bool inPlace)
    : form_(form), state_(state), loop_(loop), out_(out), inPlace_(inPlace) {
  gaugeToken_ = form_.Gauge1.Subscribe([this] { GaugeChanged(); });
  logToken_ = form_.Memo1.Subscribe([this] { FinishLine(); });
}

HeadlessProgress::~HeadlessProgress() {
  form_.Gauge1.Unsubscribe(gaugeToken_);
  form_.Memo1.Unsubscribe(logToken_);
}

void HeadlessProgress::GaugeChanged() {
  const platform::Gauge& gauge = form_.Gauge1;
  const std::int64_t sent = gauge.Progress();
  // Hidden, or back to 0: the pass is over.
  if (!gauge.Visible() || sent == 0) {
    FinishLine();
    passRunning_ = false;
    lastSent_ = 0;
    return;
  }
  // A repeated report of the same count prints nothing.
  if (sent == lastSent_) return;
  lastSent_ = sent;
  const std::uint32_t now = loop_.TickCount();
  if (!passRunning_) {
    passRunning_ = true;
    firstMs_ = now;
    firstSent_ = sent;
    tenthsShown_ = 0;
  }
  TransferProgress progress = Figures(state_, sent, gauge.MaxValue());
  // Masking to 31 bits keeps the elapsed time small and positive across a wrap of the tick
  // counter.
  const std::uint32_t elapsedMs = (now - firstMs_) & 0x7FFFFFFFu;
  if (elapsedMs > 0 && sent > firstSent_) {
    // The rate counts from the pass's first report. For example, 60000 more bytes over 3000 ms
    // gives 20000 bytes per second.
    progress.bytesPerSecond = static_cast<double>(sent - firstSent_) * 1000.0 / elapsedMs;
  }
  const std::string line = FormatProgress(progress);
  if (inPlace_) {
    out_ << '\r' << line << "\x1b[K" << std::flush;
    lineOpen_ = true;
    // A transfer that has reached its total ends its line at once.
    if (sent >= progress.total) FinishLine();
    return;
  }
  const int tenths = TenthsDone(sent, progress.total);
  // Outside a terminal, a line is printed only when a new tenth is reached, so each pass prints
  // one line per tenth.
  if (tenths <= tenthsShown_) return;
  tenthsShown_ = tenths;
  out_ << line << std::endl;
}

void HeadlessProgress::FinishLine() {
  // Calling this again, or with no line open, does nothing.
  if (!lineOpen_) return;
  lineOpen_ = false;
  out_ << std::endl;
}

}  // namespace app
