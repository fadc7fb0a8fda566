#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/child_processes.h"

namespace platform {

// Child processes by posix_spawn, their pipes and their ends waited for with poll. SIGCHLD and
// the stop signals are blocked and read through a signalfd, so that nothing interrupts the
// one thread between two waits. Each child runs in a process group of its own with every
// signal at its default: a key pressed on the terminal reaches only this process, which
// decides what the children are told.
class PosixChildProcesses final : public ChildProcesses {
 public:
  // Throws std::runtime_error when the signals cannot be watched.
  PosixChildProcesses();
  // Children still running are left to finish on their own: killing one could cut a flash.
  ~PosixChildProcesses() override;
  PosixChildProcesses(const PosixChildProcesses&) = delete;
  PosixChildProcesses& operator=(const PosixChildProcesses&) = delete;

  ChildId Start(const ChildCommand& command) override;
  void Signal(ChildId child, StopSignal signal) override;
  void WaitForEvents() override;

 private:
  struct Child {
    pid_t pid = -1;
    std::array<int, 2> pipes = {-1, -1};  // by ChildStream: output, errors
    std::optional<ChildEnd> end;
    bool reported = false;
  };

  void ReadSignals();
  void Reap();
  void ReadPipe(ChildId id, ChildStream stream);
  void ReportEnds();

  int signalFd_ = -1;
  std::vector<Child> children_;
};

}  // namespace platform
