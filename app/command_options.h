#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/serial_port_map.h"

namespace app {

// The utility's "--" options. Words that do not begin with "--" are not options: the first of
// them may be the debug switch "/ud", which the step machine reads itself.
struct CommandOptions {
  bool help = false;
  bool version = false;
  bool debug = false;
  bool listPorts = false;
  platform::ComNames ports;  // --port COMn=DEVICE
  std::optional<std::string> logFile;
};

// Wrong usage: an unknown "--" option or a bad value.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// arguments: the words after the program's name, as the user gave them. Throws UsageError.
CommandOptions ParseCommandOptions(const std::vector<std::string>& arguments);

// The text of --help, exit statuses included.
std::string HelpText();

}  // namespace app
