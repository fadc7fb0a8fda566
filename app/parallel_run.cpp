/*
 * Runs one headless child of this program per device and waits for all of them to end. The
 * constructor makes one DeviceRun per device, in setup order, and points the child-process
 * callbacks for output, end and stop signal at this object. Run starts every child, then pumps
 * WaitForEvents while running_ is positive; Ended lowers running_. Each stream's bytes pass
 * through that run's LineAssembler, so only whole lines are written, prefixed with the device
 * name. Once every child has ended, Run writes the summary, combines the statuses and removes the
 * work folder.
 */
#include "app/parallel_run.h"

#include <filesystem>

#include "app/exit_status.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A folder that only this user may enter.
fs::path PrivateFolder(const fs::path& path) {
  // Permissions are set after creation, so a folder that already existed is also narrowed to
  // owner-only access. Both calls throw on failure, and the exception reaches StartAll's catch
  // through CommandFor.
  fs::create_directories(path);
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// Plural(1, "device") gives "1 device" and Plural(3, "device") gives "3 devices"; a count of 0
// also takes the plural.
std::string Plural(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

ParallelRun::ParallelRun(platform::ChildProcesses& children, ParallelSetup setup, std::ostream& out,
                         std::ostream& errors, RunRecord& record)
    : children_(children), setup_(std::move(setup)), out_(out), errors_(errors), record_(record) {
  // runs_ is filled only here and never grows later, so references from RunOf stay valid. runs_[i]
  // matches setup_.devices[i] and uses work folder i+1.
  for (const ParallelDevice& device : setup_.devices)
    runs_.emplace_back().result.device = device;
  // The lambdas capture this, so this object must outlive every WaitForEvents call that can fire
  // them. They replace any handlers set on children_ before.
  children_.OnOutput = [this](auto child, auto stream, auto bytes) {
    Output(child, stream, bytes);
  };
  children_.OnEnd = [this](auto child, auto end) { Ended(child, end); };
  children_.OnStopSignal = [this](auto signal) { PassOn(signal); };
}

int ParallelRun::Run() {
  // With no devices no child starts, the summary is skipped and CombinedStatus gets an empty list.
  if (runs_.empty()) {
    record_.Diagnostic("tessary-flash: no serial device to flash.");
  } else {
    record_.Diagnostic("tessary-flash: flashing " + Plural(runs_.size(), "device") +
                       " at once, one run each:");
    for (const DeviceRun& run : runs_)
      record_.Diagnostic("  " + run.result.device.name + " = " + run.result.device.path);
    StartAll();
    // running_ counts only children whose Start returned. The loop therefore ends once Ended has
    // reported each of them, and it does not run at all if every start failed.
    while (running_ > 0)
      children_.WaitForEvents();
  }
  std::vector<DeviceResult> results;
  std::vector<int> statuses;
  for (const DeviceRun& run : runs_) {
    results.push_back(run.result);
    // A run with no end never started. It counts as ExitUpgradeFailed, so a device that could not
    // be started keeps the combined status from success.
    statuses.push_back(run.result.end ? RunStatus(*run.result.end) : ExitUpgradeFailed);
  }
  if (!results.empty()) {
    for (const std::string& line : SummaryLines(results))
      record_.Diagnostic(line);
  }
  const int status = CombinedStatus(statuses);
  record_.Outcome(status, status == ExitSucceeded        ? "every modem found succeeded"
                          : status == ExitNoModemToFlash ? "no device had a modem"
                                                         : "the worst run's status");
  // The error_code overload makes a failed removal silent instead of throwing, so the status is
  // still returned.
  std::error_code error;
  fs::remove_all(setup_.workFolder, error);
  return status;
}

void ParallelRun::StartAll() {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    DeviceRun& run = runs_[i];
    // The clock starts before the launch. A run whose start fails keeps seconds at 0, because only
    // Ended sets it.
    run.started = std::chrono::steady_clock::now();
    try {
      // running_ rises only after Start returns, so a throwing Start leaves child empty and the
      // count unchanged.
      run.child = children_.Start(CommandFor(i));
      ++running_;
    } catch (const std::exception& error) {
      run.result.startError = error.what();
      record_.Diagnostic(run.result.device.name + ": " + error.what());
    }
  }
}

// The run of device i: this program without a window, the device its COM1 and nothing else,
// quiet about what every run would say alike, in folders of its own.
platform::ChildCommand ParallelRun::CommandFor(std::size_t index) {
  const ParallelDevice& device = runs_[index].result.device;
  // Index 0 gets workFolder/1, index 1 gets workFolder/2, and so on; each holds its own drive-c
  // and work folders.
  const fs::path folder = fs::path(setup_.workFolder) / std::to_string(index + 1);
  platform::ChildCommand command;
  command.argv = {setup_.programFile,   "--headless", "--quiet",
                  "--only-named-ports", "--port",     "COM1=" + device.path};
  if (setup_.debug) command.argv.push_back("--debug");
  if (setup_.logFile) {
    command.argv.insert(command.argv.end(), {"--log", DeviceLogFile(*setup_.logFile, device.name)});
  }
  command.environment = setup_.environment;
  // Removes any inherited TESSARY_COM1..TESSARY_COM4, so the child learns of its port only through
  // --port.
  for (int com = 1; com <= 4; ++com)
    command.environment.erase("TESSARY_COM" + std::to_string(com));
  command.environment["TESSARY_DRIVE_C"] = PrivateFolder(folder / "drive-c").string();
  command.workingDirectory = PrivateFolder(folder / "work").string();
  return command;
}

ParallelRun::DeviceRun& ParallelRun::RunOf(platform::ChildProcesses::ChildId child) {
  for (DeviceRun& run : runs_) {
    // Linear search. Runs whose start failed have no child and never match; an unknown id throws
    // logic_error.
    if (run.child == child) return run;
  }
  throw std::logic_error("no run for child " + std::to_string(child));
}

void ParallelRun::Output(platform::ChildProcesses::ChildId child, platform::ChildStream stream,
                         std::string_view bytes) {
  DeviceRun& run = RunOf(child);
  // The assembler returns only the lines these bytes complete. A partial line stays buffered until
  // more bytes arrive or Ended takes it through Rest.
  for (const std::string& line : run.lines[static_cast<std::size_t>(stream)].Add(bytes))
    Write(run, stream, line);
}

void ParallelRun::Ended(platform::ChildProcesses::ChildId child, platform::ChildEnd end) {
  DeviceRun& run = RunOf(child);
  // Flushes each stream's unfinished last line, output first, before the end is recorded.
  for (const platform::ChildStream stream :
       {platform::ChildStream::Output, platform::ChildStream::Errors}) {
    if (auto rest = run.lines[static_cast<std::size_t>(stream)].Rest()) Write(run, stream, *rest);
  }
  run.result.end = end;
  run.result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
  // Reaching zero here lets Run's wait loop finish.
  --running_;
}

void ParallelRun::PassOn(platform::StopSignal signal) {
  for (const DeviceRun& run : runs_) {
    // Only children that started and have not ended are signalled; these are the same runs that
    // running_ counts in the message below.
    if (run.child && !run.result.end) children_.Signal(*run.child, signal);
  }
  record_.Diagnostic("tessary-flash: " + std::string(platform::StopSignalName(signal)) +
                     " passed on to the " + Plural(running_, "run") + " still going.");
}

// This process is the only writer of its streams: a line, once begun, is never cut.
void ParallelRun::Write(const DeviceRun& run, platform::ChildStream stream,
                        const std::string& line) {
  std::ostream& to = stream == platform::ChildStream::Output ? out_ : errors_;
  // The prefix, text and newline are joined first, so a single insertion carries the whole line,
  // and the flush sends it out before any other device's line.
  to << (run.result.device.name + ": " + line + "\n") << std::flush;
}

}  // namespace app
