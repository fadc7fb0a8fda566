#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/serial_port_map.h"

namespace app {

// What --flash names: one COM of a headless run, or every device at once.
struct FlashTarget {
  bool all = false;
  std::uint8_t com = 0;  // 1..4, when not all
  bool operator==(const FlashTarget&) const = default;
};

// The utility's "--" options. Words that do not begin with "--" are not options: the first of
// them may be the debug switch "/ud", which the step machine reads itself.
struct CommandOptions {
  bool help = false;
  bool version = false;
  bool debug = false;
  bool listPorts = false;
  platform::ComNames ports;          // --port COMn=DEVICE
  std::vector<std::string> devices;  // --port DEVICE (with --flash all)
  std::optional<std::string> logFile;
  bool headless = false;
  std::optional<FlashTarget> flash;
  bool onlyNamedPorts = false;
  bool quiet = false;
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
