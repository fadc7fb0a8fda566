/*
 * Turns the stop signals into calls made through the event loop: the signals stay blocked, a
 * signalfd queues them, and a socket notifier on Qt's dispatcher wakes ReadSignals, which hands
 * each one to OnSignal by way of the loop's Deliver.
 */
#include "platform/qt/qt_stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <QSocketNotifier>

namespace platform {
namespace {

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void BlockStopSignals() {
  const sigset_t set = StopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QtStopSignals::QtStopSignals(QtEventLoop& loop) : loop_(loop) {
  const sigset_t set = StopSignalSet();
  // Nonblocking, so the read loop in ReadSignals ends on a failed read once the queue is empty
  // instead of waiting.
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    // Unwatched, the signals must at least keep their default effect: ending the program.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadSignals(); });
}

QtStopSignals::~QtStopSignals() {
  // The notifier is destroyed first, so that it is no longer watching the descriptor when the
  // descriptor is closed.
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

void QtStopSignals::ReadSignals() {
  signalfd_siginfo info{};
  // One wakeup may find several signals queued; each full-sized read takes exactly one record.
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    // Only three signals are in the set, so any number other than SIGINT and SIGHUP is SIGTERM.
    const StopSignal signal = info.ssi_signo == SIGINT   ? StopSignal::Interrupt
                              : info.ssi_signo == SIGHUP ? StopSignal::HangUp
                                                         : StopSignal::Terminate;
    loop_.Deliver([this, signal] {
      if (OnSignal) OnSignal(signal);
    });
  }
}

}  // namespace platform
