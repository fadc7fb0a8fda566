/*
 * Starts child programs with posix_spawn, collects their standard output and error through
 * non-blocking pipes, and turns stop signals and child exits into callbacks on one thread.
 * WaitForEvents is the pump. It polls the signalfd together with every open pipe. ReadSignals
 * passes stop signals to OnStopSignal and reaps on SIGCHLD, ReadPipe hands data to OnOutput or
 * closes a pipe at its end, and ReportEnds calls OnEnd once per child. Child IDs are indices into
 * children_, which only grows, so an ID stays valid for the object's life.
 */
#include "platform/posix/posix_child_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/posix/process_environment.h"

namespace platform {
namespace {

// Each ready pipe is read once per wait into a buffer of this size on the stack; more data leaves
// the pipe ready for the next poll.
constexpr std::size_t ReadSize = 64 * 1024;

// SIGCHLD is included so that an exit wakes poll, and the stop signals so that they arrive as data
// instead of ending the program.
sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD})
    sigaddset(&set, signal);
  return set;
}

int SignalNumber(StopSignal signal) {
  switch (signal) {
    case StopSignal::Interrupt:
      return SIGINT;
    case StopSignal::HangUp:
      return SIGHUP;
    case StopSignal::Terminate:
      break;
  }
  // Terminate sends SIGTERM, and so does any value not listed.
  return SIGTERM;
}

std::runtime_error SystemError(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

void CloseFd(int& fd) {
  // Setting -1 marks a pipe as drained for ReportEnds and keeps it out of later polls.
  if (fd >= 0) close(fd);
  fd = -1;
}

// What posix_spawn needs besides the program: the pipes as standard output and error, an
// empty standard input, the working directory, a process group of its own, and signals that
// act as they would in a program started from a shell.
class SpawnSetup {
 public:
  SpawnSetup(const ChildCommand& command, int outputFd, int errorsFd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    // Standard input is /dev/null, so a child can never wait on the terminal for input.
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, errorsFd, STDERR_FILENO);
    if (!command.workingDirectory.empty()) {
      // With no working directory given, the child stays in the parent's.
      posix_spawn_file_actions_addchdir_np(&actions_, command.workingDirectory.c_str());
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults = WatchedSignals();
    // SIGPIPE is reset along with the watched signals, so a child writing to a closed pipe ends as
    // a program started from a shell would.
    sigaddset(&defaults, SIGPIPE);
    // The parent blocks the watched signals; an empty mask keeps the child from inheriting that
    // block.
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // Group 0 makes the child the leader of a new group with its own pid, so a key pressed on the
    // terminal does not reach it.
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

PosixChildProcesses::PosixChildProcesses() {
  const sigset_t set = WatchedSignals();
  // Blocking comes before the signalfd is made, so these signals are queued for reading instead of
  // taking their default action.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signalFd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signalFd_ < 0) throw SystemError("cannot watch for signals", errno);
}

PosixChildProcesses::~PosixChildProcesses() {
  for (Child& child : children_) {
    for (int& fd : child.pipes)
      CloseFd(fd);
  }
  CloseFd(signalFd_);
}

ChildProcesses::ChildId PosixChildProcesses::Start(const ChildCommand& command) {
  if (command.argv.empty()) throw std::runtime_error("no program to start");
  // Close-on-exec, so that no child holds another's pipe open.
  int output[2];
  int errors[2];
  if (pipe2(output, O_CLOEXEC) != 0) throw SystemError("cannot make a pipe", errno);
  if (pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    close(output[0]);
    close(output[1]);
    throw SystemError("cannot make a pipe", error);
  }
  // The copy is needed because ExecPointers takes mutable strings, and those pointers must stay
  // valid until posix_spawn returns.
  std::vector<std::string> args = command.argv;
  std::vector<std::string> environment;
  for (const auto& [name, value] : command.environment)
    environment.push_back(name + "=" + value);
  const std::vector<char*> argPointers = ExecPointers(args);
  const std::vector<char*> envPointers = ExecPointers(environment);
  pid_t pid = -1;
  int error = 0;
  {
    // The setup lives only across the spawn; its destructor frees the actions and attributes
    // whether or not the spawn worked.
    const SpawnSetup setup(command, output[1], errors[1]);
    // posix_spawn takes args[0] as a path without searching PATH, and returns an error number
    // instead of setting errno. The child gets only the command's environment.
    error = posix_spawn(&pid, args[0].c_str(), setup.Actions(), setup.Attributes(),
                        argPointers.data(), envPointers.data());
  }
  // The parent drops its write ends, so each pipe reads end of file once no process holds the
  // child's end open.
  close(output[1]);
  close(errors[1]);
  if (error != 0) {
    close(output[0]);
    close(errors[0]);
    throw SystemError("cannot start " + args[0], error);
  }
  // children_ may reallocate here, so no reference to a Child is kept across Start.
  Child& child = children_.emplace_back();
  child.pid = pid;
  child.pipes = {output[0], errors[0]};
  // Non-blocking, so a read after a wake-up with no data waiting returns EAGAIN instead of
  // stalling the loop.
  for (const int fd : child.pipes)
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The ID is the index, so the first child is 0.
  return children_.size() - 1;
}

void PosixChildProcesses::Signal(ChildId child, StopSignal signal) {
  const Child& target = children_.at(child);
  // A reaped child is not signalled, because its pid may by now belong to another process.
  if (!target.end) kill(target.pid, SignalNumber(signal));
}

void PosixChildProcesses::WaitForEvents() {
  // When every child has been reported, returning here avoids blocking forever in poll.
  const bool waiting = std::any_of(children_.begin(), children_.end(),
                                   [](const Child& child) { return !child.reported; });
  if (!waiting) return;
  // Slot 0 is always the signalfd, and sources[i] describes fds[i + 1].
  std::vector<pollfd> fds{{signalFd_, POLLIN, 0}};
  std::vector<std::pair<ChildId, ChildStream>> sources;
  for (ChildId id = 0; id < children_.size(); ++id) {
    for (const ChildStream stream : {ChildStream::Output, ChildStream::Errors}) {
      const int fd = children_[id].pipes[static_cast<std::size_t>(stream)];
      if (fd < 0) continue;
      fds.push_back({fd, POLLIN, 0});
      sources.emplace_back(id, stream);
    }
  }
  // A timeout of -1 waits with no limit until a signal or a pipe is ready.
  if (poll(fds.data(), fds.size(), -1) < 0) {
    // On EINTR nothing is handled; the caller simply waits again.
    if (errno == EINTR) return;
    throw SystemError("cannot wait for the children", errno);
  }
  // Any nonzero revents counts, so a hung-up pipe still reaches ReadPipe, where it reads as end of
  // file.
  if (fds[0].revents != 0) ReadSignals();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (fds[i + 1].revents != 0) ReadPipe(sources[i].first, sources[i].second);
  }
  // Ends are checked after the reads, so a child is reported only after the output read in this
  // round has been delivered.
  ReportEnds();
}

void PosixChildProcesses::ReadSignals() {
  signalfd_siginfo info{};
  bool childEnded = false;
  // The signalfd is non-blocking, so the loop stops once the queue is empty.
  while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo == SIGCHLD) {
      childEnded = true;
      continue;
    }
    const StopSignal signal = info.ssi_signo == SIGINT   ? StopSignal::Interrupt
                              : info.ssi_signo == SIGHUP ? StopSignal::HangUp
                                                         : StopSignal::Terminate;
    if (OnStopSignal) OnStopSignal(signal);
  }
  // One SIGCHLD may stand for several children.
  if (childEnded) Reap();
}

void PosixChildProcesses::Reap() {
  for (Child& child : children_) {
    if (child.end) continue;
    int status = 0;
    // WNOHANG skips a child that is still running instead of waiting for it.
    if (waitpid(child.pid, &status, WNOHANG) != child.pid) continue;
    // exit(3) gives exitStatus 3, and death by SIGKILL gives killedBy 9.
    child.end = WIFSIGNALED(status) ? ChildEnd{.killedBy = WTERMSIG(status)}
                                    : ChildEnd{.exitStatus = WEXITSTATUS(status)};
  }
}

void PosixChildProcesses::ReadPipe(ChildId id, ChildStream stream) {
  int& fd = children_[id].pipes[static_cast<std::size_t>(stream)];
  char buffer[ReadSize];
  // A single read for each readiness; anything left in the pipe is read on a later wait.
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    if (OnOutput) OnOutput(id, stream, std::string_view(buffer, static_cast<std::size_t>(count)));
  } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
    CloseFd(fd);
  }
}

// A child has ended for its watcher once it is reaped and everything it wrote has been read.
void PosixChildProcesses::ReportEnds() {
  for (ChildId id = 0; id < children_.size(); ++id) {
    Child& child = children_[id];
    const bool drained = child.pipes[0] < 0 && child.pipes[1] < 0;
    // The reported flag limits OnEnd to one call per child.
    if (child.reported || !child.end || !drained) continue;
    child.reported = true;
    if (OnEnd) OnEnd(id, *child.end);
  }
}

}  // namespace platform
