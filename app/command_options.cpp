/*
 * Turns the command words into CommandOptions with CLI11 and renders the --help text. Parser
 * declares every option and binds the flags straight to CommandOptions fields. It collects --port,
 * --log and --flash as raw strings. ParseCommandOptions parses the words and rejects leftover "--"
 * words. It then checks and converts the raw strings, and --flash comes first because "all"
 * decides how AddPort reads each --port value. Words that do not begin with "--" pass through
 * untouched. Every problem surfaces as UsageError.
 */
#include "app/command_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>

#include "platform/cli/tool_cli.h"

namespace app {
namespace {

constexpr const char* Description =
    "Finds Orvell Tessary modems on COM1 to COM4 and flashes the one you tick with the firmware "
    "carried in this program file.\n"
    "Debug mode: --debug, or /ud (or /UD) as the first word.";

// This text is printed after the option list in --help.
constexpr const char* Footer =
    "COM1 to COM4: each is the device named by --port, else by TESSARY_COMn, else the next of the\n"
    "serial devices found: USB adapters (by their /dev/serial/by-id names), then on-board ttyS.\n"
    "\n"
    "Without a window (--headless) the program plays the user: once the search has ended it\n"
    "ticks the modem of --flash COMn (or keeps the one the search ticked), presses FLASH! and\n"
    "ends at \"Complete.\". Standard output carries the event log as in a window; message boxes\n"
    "go to standard error and take their default answer, and so does the transfer's progress.\n"
    "\n"
    "--headless --flash all flashes every device at once, one headless run each, every run\n"
    "owning only its device (as COM1) and a drive C: folder and working directory of its own.\n"
    "The devices are those named by --port (COMn=DEVICE or DEVICE, repeatable) and by\n"
    "TESSARY_COMn, or else every serial device found. Each log line comes out whole after its\n"
    "device's name (\"ttyUSB3: ...\", or \"COM2: ...\" for a device named as a COM); a summary\n"
    "follows on standard error. With --log FILE each device's run keeps its own log beside FILE\n"
    "(run.ttyUSB3.log for run.log), and FILE the summary. SIGINT, SIGTERM and SIGHUP go on to\n"
    "every run: one in the middle of a flash holds the first and reports it, a second ends it.\n"
    "\n"
    "Exit status:\n"
    "  0  the last upgrade started in this run succeeded (its last pass, the main image when\n"
    "     the package has one, ended with the modem starting its new code), or none was\n"
    "     started and the window was closed; with --flash all: every modem found succeeded\n"
    "  1  the last upgrade started failed, or a headless run stopped at an error\n"
    "  2  wrong usage (an unknown -- option, a bad --port, a --log file that cannot be\n"
    "     written) or no display for the window: nothing was opened\n"
    "  3  the package cannot serve: this program carries none, its trailer or an image is\n"
    "     damaged, or it refused the modem (\"Incorrect flash utility for modem.\")\n"
    "  4  no modem to flash (--headless): none found, or none on the COM of --flash; with\n"
    "     --flash all: no device had a modem\n"
    "  5  interrupted during a flash (a confirmed close, or a second signal), or a headless\n"
    "     run stopped by a signal before it flashed\n"
    "With --flash all any other status is the worst of the devices' runs, worst first: 5, 1,\n"
    "3, 2 (a run killed by a signal counts as 5, one that ended otherwise as 1).";

// "COM3" (any case) into 3; nothing for anything else.
std::optional<std::uint8_t> ComNumber(const std::string& word) {
  // The word must be exactly four characters, with a case-insensitive prefix and a digit from 1 to
  // 4. So "com2" gives 2, while "COM5" and "COM10" give nothing.
  const bool ok = word.size() == 4 && std::toupper(static_cast<unsigned char>(word[0])) == 'C' &&
                  std::toupper(static_cast<unsigned char>(word[1])) == 'O' &&
                  std::toupper(static_cast<unsigned char>(word[2])) == 'M' && word[3] >= '1' &&
                  word[3] <= '4';
  if (!ok) return std::nullopt;
  return static_cast<std::uint8_t>(word[3] - '0');
}

// "COM7=..." is a COM mapping too, if a wrong one.
bool LooksLikeMapping(const std::string& value) {
  const std::size_t equals = value.find('=');
  // At least four characters must come before the '='. This rejects "COM=x" and "C=x".
  if (equals == std::string::npos || equals < 4) return false;
  const std::string com = value.substr(0, equals);
  // Any run of digits counts here. So "COM7=x" or "COM12=x" counts as a mapping and later fails
  // AddPort's range check with the usage message, instead of being taken as a device path.
  return std::equal(
             com.begin(), com.begin() + 3, "COM",
             [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }) &&
         std::all_of(com.begin() + 3, com.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "COM2=/dev/ttyUSB1" into COM2's device; a plain "/dev/ttyUSB1" into the devices of
// --flash all.
void AddPort(const std::string& value, bool flashAll, CommandOptions& options) {
  // With --flash all, a value that does not look like a mapping is a device path, such as
  // "/dev/ttyUSB3". An empty value falls through and fails as a mapping.
  if (flashAll && !value.empty() && !LooksLikeMapping(value)) {
    options.devices.push_back(value);
    return;
  }
  const std::size_t equals = value.find('=');
  // 0 for no COM: GCC's -Os sees an optional<uint8_t> read as uninitialised.
  const int com = equals == std::string::npos ? 0 : ComNumber(value.substr(0, equals)).value_or(0);
  // This rejects a value with no '=', a COM outside 1..4, and an empty device such as "COM2=".
  if (com == 0 || equals + 1 == value.size()) {
    throw UsageError("--port " + value + ": expected COMn=DEVICE with n from 1 to 4" +
                     (flashAll ? ", or a DEVICE" : " (a plain DEVICE only with --flash all)"));
  }
  std::optional<std::string>& port = options.ports[com - 1];
  // Each COM may be named once, case-insensitively, so "--port COM2=a --port com2=b" fails here.
  if (port) throw UsageError("--port " + value + ": COM" + std::to_string(com) + " named twice");
  port = value.substr(equals + 1);
}

FlashTarget ParseFlashTarget(const std::string& value) {
  std::string lower = value;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "all" matches in any case, and so does the COM prefix through ComNumber.
  if (lower == "all") return {.all = true};
  if (const std::optional<std::uint8_t> com = ComNumber(value)) return {.com = *com};
  throw UsageError("--flash " + value + ": expected COMn with n from 1 to 4, or all");
}

struct Parser {
  CLI::App cli{Description, "tessary-flash"};
  CommandOptions options;
  std::vector<std::string> ports;
  std::string logFile;
  std::string flash;

  Parser() {
    tool_cli::SetUsage(cli, "Usage: tessary-flash [OPTIONS] [/ud]\n");
    // Called with no arguments, set_help_flag removes CLI11's own help flag. That leaves -h/--help
    // as a plain flag that sets options.help instead of ending the parse.
    cli.set_help_flag();
    // Unknown words are kept in remaining() instead of failing the parse. ParseCommandOptions
    // later rejects only the ones that begin with "--".
    cli.allow_extras();
    cli.footer(Footer);
    cli.add_flag("-h,--help", options.help, "Print this help and exit");
    cli.add_flag("--version", options.version, "Print the version and exit");
    cli.add_flag("--debug", options.debug, "Debug mode, as /ud");
    cli.add_flag("--list-ports", options.listPorts,
                 "List the serial devices found and the COM mapping a run would use (with "
                 "--flash all: the devices it would flash), and exit");
    // Each --port takes exactly one value, so more devices need the option repeated, and a
    // following "/ud" is not swallowed.
    cli.add_option("--port", ports,
                   "Use DEVICE as COMn (repeatable); with --flash all, a plain DEVICE is one more "
                   "device to flash")
        ->type_name("COMn=DEVICE")
        ->allow_extra_args(false);
    cli.add_option("--log", logFile,
                   "Append the event log, the port mapping, message boxes and the outcome to FILE, "
                   "each line time-stamped")
        ->type_name("FILE");
    cli.add_flag("--headless", options.headless,
                 "Run without a window and without a display; the program plays the user");
    cli.add_option("--flash", flash,
                   "With --headless: the COM whose modem to flash (default: the one the search "
                   "ticked), or all: every device at once, one run each")
        ->type_name("COMn|all");
    cli.add_flag("--only-named-ports", options.onlyNamedPorts,
                 "Leave a COM absent unless --port or TESSARY_COMn names its device");
    cli.add_flag("--quiet", options.quiet,
                 "Keep the port mapping and a missing modem off standard error");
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
    // Any CLI11 parse error becomes UsageError with CLI11's own message.
    throw UsageError(error.what());
  }
  // For example, "--bogus" fails with "unknown option --bogus", while "/ud" passes.
  for (const std::string& extra : parser.cli.remaining()) {
    if (extra.starts_with("--")) throw UsageError("unknown option " + extra);
  }
  CommandOptions& options = parser.options;
  // The target is checked before the --headless requirement, so a bad target is reported first.
  if (parser.cli.count("--flash") > 0) {
    options.flash = ParseFlashTarget(parser.flash);
    if (!options.headless) throw UsageError("--flash needs --headless");
  }
  const bool flashAll = options.flash && options.flash->all;
  // The ports are read only now, once flashAll is known.
  for (const std::string& port : parser.ports)
    AddPort(port, flashAll, options);
  if (parser.cli.count("--log") > 0) {
    // An explicit empty --log value is refused. Leaving --log out keeps logFile empty.
    if (parser.logFile.empty()) throw UsageError("--log: a file name is needed");
    options.logFile = parser.logFile;
  }
  return options;
}

std::string HelpText() {
  // A fresh Parser builds the help from the same declarations that parsing uses.
  return Parser().cli.help();
}

}  // namespace app
