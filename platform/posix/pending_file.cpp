#include "platform/pending_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/exceptions.h"
#include "platform/file_errors.h"
#include "platform/files.h"

namespace platform {
namespace {

constexpr std::array EndingSignals = {SIGINT, SIGTERM, SIGHUP};

// The names a signal handler must remove. A handler may use nothing that is not ready before
// it runs, so this is a fixed table in static storage, the one piece of process-wide state
// here: a name is written before its flag goes up and left alone while the flag is up.
struct Slot {
  std::atomic<bool> armed{false};
  char path[PATH_MAX];
};
static_assert(std::atomic<bool>::is_always_lock_free);
constexpr int SlotCount = 16;
Slot pendingSlots[SlotCount];
bool handlersInstalled = false;

extern "C" void RemovePendingFiles(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : pendingSlots) {
    if (slot.armed.load()) ::unlink(slot.path);
  }
  errno = savedErrno;
  // Installed with SA_RESETHAND and blocked while it runs: once the handler returns, the
  // signal's default action ends the program as it would have without the handler.
  ::raise(signal);
}

void InstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  for (const int signal : EndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction removal {};
    removal.sa_handler = RemovePendingFiles;
    removal.sa_flags = SA_RESETHAND;
    sigemptyset(&removal.sa_mask);
    ::sigaction(signal, &removal, nullptr);
  }
}

// Holds the ending signals back while a name and its table entry change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : EndingSignals)
      sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

int Arm(const std::string& path) {
  if (path.size() >= PATH_MAX) RaiseFileError(ENAMETOOLONG, FileOperation::Open, path);
  for (int i = 0; i < SlotCount; ++i) {
    Slot& slot = pendingSlots[i];
    if (slot.armed.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.armed.store(true);
    return i;
  }
  throw Exception("too many files in the making at once");
}

void Disarm(int slot) {
  pendingSlots[slot].armed.store(false);
}

constexpr std::string_view UniquePart = "XXXXXX";

std::string PendingNameFor(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".partial-" +
         std::string(UniquePart);
}

}  // namespace

bool IsPendingFileFor(const std::string& path, const std::string& target) {
  const std::string pattern = PendingNameFor(target);
  const std::size_t fixed = pattern.size() - UniquePart.size();
  return path.size() == pattern.size() && path.compare(0, fixed, pattern, 0, fixed) == 0;
}

void RequireReplaceable(const std::string& path) {
  switch (InspectExistingOutput(path)) {
    case ExistingOutput::None:
    case ExistingOutput::Replaceable:
      return;
    case ExistingOutput::NotAFile:
      throw EInOutError(ErrorAccessDenied, path + " exists and is not a regular file", path);
    case ExistingOutput::ReadOnly:
      throw EInOutError(ErrorAccessDenied, path + " is read-only", path);
  }
}

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
  RequireReplaceable(target_);
  InstallHandlers();
  std::string path = PendingNameFor(target_);
  const SignalsHeld held;
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    try {
      RaiseFileError(errno, FileOperation::Open, path);
    } catch (const EInOutError& error) {
      // The system's word alone would not tell which file could not be made.
      throw EInOutError(error.ErrorCode(),
                        "cannot write beside " + target_ + ": " + error.Message(), target_);
    }
  }
  ::close(fd);
  try {
    slot_ = Arm(path);
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
  path_ = std::move(path);
}

PendingFile::~PendingFile() {
  if (slot_ < 0) return;
  const SignalsHeld held;
  ::unlink(path_.c_str());
  Disarm(slot_);
}

void PendingFile::Commit() {
  RequireReplaceable(target_);
  const SignalsHeld held;
  if (::rename(path_.c_str(), target_.c_str()) != 0) {
    RaiseFileError(errno, FileOperation::Write, target_);
  }
  Disarm(std::exchange(slot_, -1));
}

}  // namespace platform
