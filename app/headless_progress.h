#pragma once

#include <cstdint>
#include <ostream>

#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/event_loop.h"

namespace app {

// The flash progress gauge of a run without a window, written out: on a terminal one line
// redrawn in place, elsewhere one plain line for every tenth of the transfer. A log line
// finishes a line drawn in place first, so that the two never share a line.
class HeadlessProgress {
 public:
  HeadlessProgress(TForm1& form, const ProgramState& state, platform::EventLoop& loop,
                   std::ostream& out, bool inPlace);
  ~HeadlessProgress();
  HeadlessProgress(const HeadlessProgress&) = delete;
  HeadlessProgress& operator=(const HeadlessProgress&) = delete;

 private:
  void GaugeChanged();
  void FinishLine();

  TForm1& form_;
  const ProgramState& state_;
  platform::EventLoop& loop_;
  std::ostream& out_;
  const bool inPlace_;
  int gaugeToken_;
  int logToken_;

  // The pass under way, from its first report on.
  bool passRunning_ = false;
  std::uint32_t firstMs_ = 0;
  std::int64_t firstSent_ = 0;
  std::int64_t lastSent_ = 0;
  int tenthsShown_ = 0;
  bool lineOpen_ = false;  // a line drawn in place, not yet ended
};

}  // namespace app
