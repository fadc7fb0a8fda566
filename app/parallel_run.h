#pragma once

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/line_assembler.h"
#include "app/parallel_devices.h"
#include "app/parallel_report.h"
#include "app/run_record.h"
#include "platform/child_processes.h"

namespace app {

// What a parallel run needs from the process that makes it.
struct ParallelSetup {
  std::string programFile;  // this program, run once for each device
  std::vector<ParallelDevice> devices;
  std::map<std::string, std::string> environment;  // this process's own
  std::string workFolder;  // private and empty; removed with everything in it at the end
  bool debug = false;
  std::optional<std::string> logFile;  // an absolute path
};

// Flashes every device at once: one headless run of this program per device, all started
// together, each owning only its device as COM1 (the other COMs absent) and a folder of its
// own for drive C: and its working directory. Their lines come out whole and prefixed with the
// device's name: the event log on standard output, the rest on standard error. A stop signal
// is passed on to every run still going, whose flash guard decides what it means. It ends when
// every run has ended, with a summary and the combined status (CombinedStatus).
class ParallelRun {
 public:
  // out and errors: standard output and standard error; record: the parent's own notes.
  ParallelRun(platform::ChildProcesses& children, ParallelSetup setup, std::ostream& out,
              std::ostream& errors, RunRecord& record);
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  // Blocks until every run has ended; returns the exit status.
  int Run();

 private:
  struct DeviceRun {
    DeviceResult result;
    std::optional<platform::ChildProcesses::ChildId> child;
    std::array<LineAssembler, 2> lines;  // by ChildStream
    std::chrono::steady_clock::time_point started;
  };

  void StartAll();
  platform::ChildCommand CommandFor(std::size_t index);
  void Output(platform::ChildProcesses::ChildId child, platform::ChildStream stream,
              std::string_view bytes);
  void Ended(platform::ChildProcesses::ChildId child, platform::ChildEnd end);
  void PassOn(platform::StopSignal signal);
  void Write(const DeviceRun& run, platform::ChildStream stream, const std::string& line);
  DeviceRun& RunOf(platform::ChildProcesses::ChildId child);

  platform::ChildProcesses& children_;
  ParallelSetup setup_;
  std::ostream& out_;
  std::ostream& errors_;
  RunRecord& record_;
  std::vector<DeviceRun> runs_;
  std::size_t running_ = 0;
};

}  // namespace app
