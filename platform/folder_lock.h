#pragma once

#include <string>

namespace platform {

// An exclusive hold on a folder for as long as the object lives: another holder of the same
// folder, in this process or another, is refused until this one is gone. The system releases it
// when the process ends, however it ends, so a crashed run never blocks the next one; nothing
// is written into the folder.
class FolderLock {
 public:
  enum class State {
    Held,           // this object holds the folder
    HeldElsewhere,  // another live holder has it
    Unavailable,    // the folder cannot be opened or locked; Reason() says why
  };

  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State Outcome() const { return state_; }
  const std::string& Reason() const { return reason_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string reason_;
};

}  // namespace platform
