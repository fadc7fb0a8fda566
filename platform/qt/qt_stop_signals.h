#pragma once

#include <memory>

#include "platform/qt/qt_event_loop.h"
#include "platform/stop_signals.h"

class QSocketNotifier;

namespace platform {

// SIGINT, SIGTERM and SIGHUP read from a signalfd that Qt's dispatcher watches. The signals
// must be blocked in every thread before any thread starts (BlockStopSignals, first thing in
// main), so that none of them kills the process on its way. Where no signalfd can be had, they
// are unblocked again and end the program as they would by default.
class QtStopSignals final : public StopSignals {
 public:
  explicit QtStopSignals(QtEventLoop& loop);
  ~QtStopSignals() override;
  QtStopSignals(const QtStopSignals&) = delete;
  QtStopSignals& operator=(const QtStopSignals&) = delete;

 private:
  void ReadSignals();

  QtEventLoop& loop_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Blocks the three stop signals in the calling thread and in every thread it starts later.
void BlockStopSignals();

}  // namespace platform
