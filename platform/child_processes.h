#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stop_signals.h"

namespace platform {

// A program to run beside this one.
struct ChildCommand {
  std::vector<std::string> argv;                   // argv[0]: the program file's path
  std::map<std::string, std::string> environment;  // the child's whole environment
  std::string workingDirectory;
};

// How a child ended: its exit status, or the signal that killed it.
struct ChildEnd {
  int exitStatus = 0;
  int killedBy = 0;  // signal number; 0 when it exited
  bool operator==(const ChildEnd&) const = default;
};

enum class ChildStream { Output, Errors };

// Child programs that run side by side, each with its standard output and standard error in a
// pipe of ours and its standard input empty. One thread waits for all of them, and for the
// stop signals sent to this process, in one blocking call.
class ChildProcesses {
 public:
  using ChildId = std::size_t;

  virtual ~ChildProcesses() = default;

  // Starts a child; std::runtime_error when it cannot be started.
  virtual ChildId Start(const ChildCommand& command) = 0;
  // Passes a stop signal on to a child that still runs.
  virtual void Signal(ChildId child, StopSignal signal) = 0;
  // Blocks until something has happened, and reports it through the handlers: what a child
  // wrote, a child's end (after the last of what it wrote), a stop signal to this process.
  // Returns at once when no child is left to wait for.
  virtual void WaitForEvents() = 0;

  std::function<void(ChildId, ChildStream, std::string_view bytes)> OnOutput;
  std::function<void(ChildId, ChildEnd)> OnEnd;
  std::function<void(StopSignal)> OnStopSignal;
};

}  // namespace platform
