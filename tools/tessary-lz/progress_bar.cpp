/*
 * Redraws the bar on one line, returning to its start with a carriage return each time.
 */
#include "tools/tessary-lz/progress_bar.h"

#include <algorithm>
#include <string>

namespace lz_tool {
namespace {

constexpr int Width = 40;

}  // namespace

void ProgressBar::Show(std::int64_t done) {
  done = std::clamp<std::int64_t>(done, 0, total_);
  if (done == done_) return;
  done_ = done;
  Draw();
}

void ProgressBar::Finish() {
  out_ << '\n' << std::flush;
}

void ProgressBar::Draw() {
  // A zero total shows a full bar at 100 %. Otherwise, 250 of 1000 bytes gives 25 % and 10 of the
  // 40 marks.
  const std::int64_t percent = total_ > 0 ? done_ * 100 / total_ : 100;
  const auto filled = static_cast<std::size_t>(total_ > 0 ? done_ * Width / total_ : Width);
  out_ << '\r' << '[' << std::string(filled, '#') << std::string(Width - filled, '.') << "] "
       << percent << "% " << done_ << '/' << total_ << " bytes" << std::flush;
}

}  // namespace lz_tool
