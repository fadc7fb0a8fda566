/*
 * Puts a SerialOpenProblem into words. Reason names the fault, and Remedy suggests joining the
 * device's group when permission was refused. Explanation joins the device, the reason and the
 * remedy into one message.
 */
#include "platform/serial_open_error.h"

namespace platform {

std::string SerialOpenProblem::Reason() const {
  switch (fault) {
    case SerialOpenFault::NoDevice:
      return "no device";
    case SerialOpenFault::NoSuchDevice:
      return "no such device";
    case SerialOpenFault::PermissionDenied:
      return "permission denied";
    case SerialOpenFault::Busy:
      return lockHolder.empty() ? "busy" : "busy, in use by " + lockHolder;
    case SerialOpenFault::NotATerminal:
      return "not a terminal";
    case SerialOpenFault::Other:
      break;
  }
  // Other, and any value the switch does not handle, falls back to the system's own message, or to
  // "unknown error" when that message is empty.
  return systemError.empty() ? "unknown error" : systemError;
}

std::string SerialOpenProblem::Remedy() const {
  if (fault != SerialOpenFault::PermissionDenied || deviceGroup.empty()) return {};
  return "to be allowed, join group " + deviceGroup + ": sudo usermod -aG " + deviceGroup +
         " $USER, then log in again";
}

std::string SerialOpenProblem::Explanation() const {
  // A refused permission with no known group leaves no group to join. For example, /dev/ttyS0 then
  // gives "cannot open /dev/ttyS0: permission denied; only its owner may open it".
  const bool ownerOnly = fault == SerialOpenFault::PermissionDenied && deviceGroup.empty();
  const std::string remedy = ownerOnly ? "only its owner may open it" : Remedy();
  const std::string what = device.empty() ? Reason() : "cannot open " + device + ": " + Reason();
  return remedy.empty() ? what : what + "; " + remedy;
}

}  // namespace platform
