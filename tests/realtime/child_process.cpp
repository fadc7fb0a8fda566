/*
 * Starts a test's program with posix_spawn, standard input from /dev/null and standard output and
 * error in files, with the test's environment plus extra entries. Running polls waitpid without
 * blocking and keeps the status once the child is reaped, so Signal, Wait and the destructor all
 * go through it and never signal a reaped pid. RunToEnd spawns into temporary files, waits up to
 * 60 seconds, then reads and removes them.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/posix/process_environment.h"

namespace realtime {
namespace {

// An extra entry replaces an inherited one of the same name; the map yields one NAME=value string
// per name, sorted by name.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> merged = platform::ProcessEnvironment();
  for (const auto& [name, value] : extra)
    merged[name] = value;
  std::vector<std::string> result;
  for (const auto& [name, value] : merged)
    result.push_back(name + "=" + value);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, options.stderrPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order added, so this dup2 follows the three opens; a childFd of 0, 1
  // or 2 would replace them.
  if (options.passFd) posix_spawn_file_actions_adddup2(&actions, *options.passFd, options.childFd);
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = MergedEnvironment(options.environment);
  const std::vector<char*> argPointers = platform::ExecPointers(args);
  const std::vector<char*> envPointers = platform::ExecPointers(environment);
  // An empty argv makes args.at(0) throw std::out_of_range before anything is spawned.
  const int error = posix_spawn(&pid_, args.at(0).c_str(), &actions, nullptr, argPointers.data(),
                                envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + args.at(0));
}

ChildProcess::~ChildProcess() {
  // A child still running is killed and reaped, waiting at most 10 seconds.
  if (!Running()) return;
  Signal(SIGKILL);
  Wait(std::chrono::seconds(10));
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

bool ChildProcess::Running() {
  // Once reaped, waitpid is not called again for this pid.
  if (status_) return false;
  int status = 0;
  // waitpid gives 0 while the child runs and -1 on error; both count as running.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // A child killed by signal 9 gives 137; one calling exit(2) gives 2.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Polls every 20 ms; a zero limit checks once and returns nothing if the child still runs.
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

Completed RunToEnd(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment) {
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("run_to_end_" + std::to_string(getpid()));
  const std::filesystem::path errors = output.string() + ".err";
  ChildProcess::Options options;
  options.environment = environment;
  options.stdoutPath = output.string();
  options.stderrPath = errors.string();
  ChildProcess child(argv, options);
  const std::optional<int> status = child.Wait(std::chrono::seconds(60));
  const auto contents = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Status is -1 if the child still ran at 60 seconds; its destructor then kills it when the
  // function returns.
  Completed result{status.value_or(-1), contents(output), contents(errors)};
  std::filesystem::remove(output);
  std::filesystem::remove(errors);
  return result;
}

}  // namespace realtime
