#include "app/command_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>

#include "tools/cli/tool_cli.h"

namespace app {
namespace {

constexpr const char* Description =
    "Finds Orvell Tessary modems on COM1 to COM4 and flashes the one you tick with the firmware "
    "carried in this program file.\n"
    "Debug mode: --debug, or /ud (or /UD) as the first word.";

constexpr const char* ExitStatuses =
    "COM1 to COM4: each is the device named by --port, else by TESSARY_COMn, else the next of the\n"
    "serial devices found: USB adapters (by their /dev/serial/by-id names), then on-board ttyS.\n"
    "\n"
    "Exit status:\n"
    "  0  the last upgrade started in this run succeeded (its last pass, the main image when\n"
    "     the package has one, ended with the modem starting its new code), or none was\n"
    "     started and the window was closed\n"
    "  1  the last upgrade started failed\n"
    "  2  wrong usage (an unknown -- option, a bad --port, a --log file that cannot be\n"
    "     written) or no display for the window: nothing was opened\n"
    "  3  the package cannot serve: this program carries none, its trailer or an image is\n"
    "     damaged, or it refused the modem (\"Incorrect flash utility for modem.\")\n"
    "  5  interrupted during a flash (a confirmed close, or a second signal)";

// "COM2=/dev/ttyUSB1" into COM index 1 and the device.
void AddPort(const std::string& value, platform::ComNames& ports) {
  const std::size_t equals = value.find('=');
  const std::string com = value.substr(0, equals);
  const bool comOk = com.size() == 4 && std::toupper(static_cast<unsigned char>(com[0])) == 'C' &&
                     std::toupper(static_cast<unsigned char>(com[1])) == 'O' &&
                     std::toupper(static_cast<unsigned char>(com[2])) == 'M' && com[3] >= '1' &&
                     com[3] <= '4';
  if (equals == std::string::npos || !comOk || equals + 1 == value.size()) {
    throw UsageError("--port " + value + ": expected COMn=DEVICE with n from 1 to 4");
  }
  std::optional<std::string>& port = ports[static_cast<std::size_t>(com[3] - '1')];
  if (port) throw UsageError("--port " + value + ": COM" + com.substr(3) + " named twice");
  port = value.substr(equals + 1);
}

struct Parser {
  CLI::App cli{Description, "tessary-flash"};
  CommandOptions options;
  std::vector<std::string> ports;
  std::string logFile;

  Parser() {
    tool_cli::SetUsage(cli, "Usage: tessary-flash [OPTIONS] [/ud]\n");
    cli.set_help_flag();
    cli.allow_extras();
    cli.footer(ExitStatuses);
    cli.add_flag("-h,--help", options.help, "Print this help and exit");
    cli.add_flag("--version", options.version, "Print the version and exit");
    cli.add_flag("--debug", options.debug, "Debug mode, as /ud");
    cli.add_flag("--list-ports", options.listPorts,
                 "List the serial devices found and the COM mapping a run would use, and exit");
    cli.add_option("--port", ports, "Use DEVICE as COMn (repeatable)")
        ->type_name("COMn=DEVICE")
        ->allow_extra_args(false);
    cli.add_option("--log", logFile,
                   "Append the event log, the port mapping, message boxes and the outcome to FILE, "
                   "each line time-stamped")
        ->type_name("FILE");
  }
};

}  // namespace

CommandOptions ParseCommandOptions(const std::vector<std::string>& arguments) {
  Parser parser;
  // CLI11 takes the words last first.
  std::vector<std::string> words(arguments.rbegin(), arguments.rend());
  try {
    parser.cli.parse(words);
  } catch (const CLI::ParseError& error) {
    throw UsageError(error.what());
  }
  for (const std::string& extra : parser.cli.remaining()) {
    if (extra.starts_with("--")) throw UsageError("unknown option " + extra);
  }
  for (const std::string& port : parser.ports)
    AddPort(port, parser.options.ports);
  if (parser.cli.count("--log") > 0) {
    if (parser.logFile.empty()) throw UsageError("--log: a file name is needed");
    parser.options.logFile = parser.logFile;
  }
  return parser.options;
}

std::string HelpText() {
  return Parser().cli.help();
}

}  // namespace app
