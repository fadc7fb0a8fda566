#pragma once

#include <string>

#include "platform/exceptions.h"

namespace platform {

enum class SerialOpenFault { NoDevice, NoSuchDevice, PermissionDenied, Busy, NotATerminal, Other };

// Why a serial device could not be opened, in terms a person can act on.
struct SerialOpenProblem {
  SerialOpenFault fault = SerialOpenFault::Other;
  std::string device = {};       // empty for a COM that has no device
  std::string systemError = {};  // the system's own words, for faults it does not name otherwise
  std::string lockHolder = {};   // "minicom (process 1234)", when a lock file names the user
  std::string deviceGroup = {};  // for a refused permission: the group whose members may open it

  // "permission denied", "busy, in use by minicom (process 1234)", ...
  std::string Reason() const;
  // What the user can do about it, where there is something: "to be allowed, join group ...".
  std::string Remedy() const;
  // "cannot open /dev/ttyUSB0: " with the reason and the remedy (or that only the device's
  // owner may open it).
  std::string Explanation() const;
};

// Opening a serial device failed.
class SerialOpenError : public Exception {
 public:
  explicit SerialOpenError(SerialOpenProblem problem)
      : Exception(problem.Explanation()), problem_(std::move(problem)) {}
  const SerialOpenProblem& Problem() const { return problem_; }

 private:
  SerialOpenProblem problem_;
};

}  // namespace platform
