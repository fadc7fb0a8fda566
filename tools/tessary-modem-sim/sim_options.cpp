/*
 * Declares the simulator's command line: the link, capture and log paths, the line rate, and the
 * modem's behaviour, all written into one SimOptions. Each text value goes through a converter
 * that throws a CLI11 validation error naming the option. Numbers must parse entirely and fall
 * within a range, texts must fit code page 1252, commands are upper-cased and choices come from
 * fixed maps. --realistic replaces the whole modem option set, and the other modem options refine
 * it.
 */
#include "tools/tessary-modem-sim/sim_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <vector>

#include "platform/cli/tool_cli.h"
#include "text/cp1252.h"

namespace tessary_modem_sim {
namespace {

constexpr const char* Usage = "Usage: tessary-modem-sim [OPTIONS]\n";

constexpr const char* Description =
    "Serves a simulated Tessary modem on a pseudo-terminal until SIGTERM, SIGINT or SIGHUP, or\n"
    "until the modem drops its line. It prints the terminal's name, and at the end what the\n"
    "modem received.";

constexpr const char* Footer =
    "Exit status: 0 served, 1 the terminal or a file could not be made, 2 wrong usage.";

constexpr const char* Realism =
    "Realism (off by default; the modem answers at once and speaks only when asked)";

// One hour in milliseconds. It is the upper bound of every millisecond option, each converted to
// microseconds by multiplying by 1000.
constexpr sim::Micros MostMs = 3'600'000;
// Counts may take any std::size_t value, so this bound never rejects a number that parses.
constexpr auto MostCount = std::numeric_limits<std::size_t>::max();

template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  // from_chars takes no leading spaces or plus sign, and a minus only for signed types. The end
  // check rejects trailing text, so with bounds 0 and 999, "12x", " 5" and "1000" all fail.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw CLI::ValidationError(option, "expected a number from " + std::to_string(low) + " to " +
                                           std::to_string(high) + ", got \"" + text + "\"");
  }
  return value;
}

// The modem's texts are code page 1252 on the line; the command line is UTF-8.
std::string LineText(const std::string& option, const std::string& utf8) {
  // FromUtf8 gives nothing when a character has no code page 1252 form, and the option then fails.
  const std::optional<std::string> text = text::FromUtf8(utf8);
  if (!text) {
    throw CLI::ValidationError(option, "\"" + utf8 + "\" has characters code page 1252 lacks");
  }
  return *text;
}

// A command line as the modem compares it: upper case, without the carriage return.
std::string CommandLine(const std::string& option, const std::string& text) {
  // An empty command is rejected before upper-casing.
  if (text.empty()) throw CLI::ValidationError(option, "expected a command, such as ATGM");
  std::string upper = text;
  // Each byte passes through unsigned char, so std::toupper never receives a negative value.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

template <typename Choice>
Choice ParseChoice(const std::string& option, const std::string& text,
                   const std::map<std::string, Choice>& choices) {
  // Choices match exactly, so "Good" or "accept " is an unknown value.
  const auto it = choices.find(text);
  if (it == choices.end()) throw CLI::ValidationError(option, "unknown value \"" + text + "\"");
  return it->second;
}

// Declares an option whose text value is converted and checked by convert(option, text).
template <typename Convert>
CLI::Option* Valued(CLI::App& cli, const std::string& name, const char* type, const char* help,
                    Convert convert) {
  // The callback runs while CLI11 parses, long after this call has returned. That is why name and
  // convert are copied into the closure, while the converters' own captures refer to cli's
  // caller's objects.
  return cli
      .add_option_function<std::string>(
          name, [name, convert](const std::string& text) { convert(name, text); }, help)
      ->type_name(type);
}

}  // namespace

void DeclareSimOptions(CLI::App& cli, SimOptions& options) {
  tool_cli::SetUsage(cli, Usage);
  cli.description(Description);
  cli.footer(Footer);
  sim::ModemOptions& modem = options.modem;
  // Declared first, so that CLI11 applies it first: the options given with it refine it
  // wherever they stand.
  cli.add_flag_callback(
         "--realistic", [&modem] { modem = sim::Realistic(); },
         "All of the realism below at a real modem's values; the options given with it refine "
         "them")
      ->group(Realism);

  // A path option that is not given leaves its optional empty.
  const auto path = [&](const char* name, std::optional<std::string>& target, const char* help) {
    cli.add_option(name, target, help)->type_name("PATH");
  };
  path("--link", options.link,
       "Make PATH a symlink to the pseudo-terminal; only a stale symlink is replaced, never a "
       "file or a link to a terminal in use (another simulator's)");
  path("--capture", options.capture, "Write the HEX bytes of every programming session to PATH");
  path("--log", options.log, "Write every command line received to PATH");
  // The value is parsed as std::uint32_t between 0 and 4'000'000, so "-1" or "5000000" is a
  // validation error.
  Valued(cli, "--baud", "N", "Line rate the modem reads at (default 115200; 0: unpaced)",
         [&](auto& o, auto& v) { options.baud = ParseNumber<std::uint32_t>(o, v, 0, 4'000'000); });
  Valued(cli, "--product", "TEXT", "Answer to ATI3 (default \"Tessary 336\")",
         [&](auto& o, auto& v) { modem.productName = LineText(o, v); });
  Valued(cli, "--model", "TEXT", "Answer to ATI0 (default \"xx518200\")",
         [&](auto& o, auto& v) { modem.modelCode = LineText(o, v); });
  // With no explicit type, Number is deduced from the bounds 0 and 999 as int.
  Valued(cli, "--country", "N", "Country index answered to ATY14 (0..999)",
         [&](auto& o, auto& v) { modem.countryIndex = ParseNumber(o, v, 0, 999); });
  // add_flag sets its bool to true when the flag is given. The callbacks for --no-echo and
  // --no-flash instead write false to a field whose default the flag turns off.
  cli.add_flag("--boot", modem.waitsInBootCode, "Waiting in its boot code at start");
  // Only the lower-case names in the map are accepted.
  Valued(cli, "--code", "good|corrupt|missing",
         "State of its modem code (damaged code waits in the boot code)", [&](auto& o, auto& v) {
           modem.code = ParseChoice<sim::CodeState>(o, v,
                                                    {{"good", sim::CodeState::Good},
                                                     {"corrupt", sim::CodeState::Corrupt},
                                                     {"missing", sim::CodeState::Missing}});
         });
  cli.add_flag("--silent", modem.silent, "Never sends a byte");
  cli.add_flag_callback(
      "--no-echo", [&modem] { modem.echo = false; }, "Does not echo commands");
  cli.add_flag("--lower-case", modem.lowerCaseReplies, "Replies in lower case");
  cli.add_flag_callback(
      "--no-flash", [&modem] { modem.flashCapable = false; }, "Answers ERROR to ATGBOOT5");
  Valued(cli, "--programming", "accept|refuse|silent", "Answer of the boot code to AT{A}",
         [&](auto& o, auto& v) {
           modem.programming =
               ParseChoice<sim::ProgrammingAnswer>(o, v,
                                                   {{"accept", sim::ProgrammingAnswer::Accept},
                                                    {"refuse", sim::ProgrammingAnswer::Refuse},
                                                    {"silent", sim::ProgrammingAnswer::Silent}});
         });
  cli.add_flag("--verdict-timeout", modem.verdictTimeout, "No verdict after the end record");
  Valued(cli, "--silent-from", "COMMAND",
         "Echoes COMMAND (e.g. ATGBOOT5), then never sends a byte again",
         [&](auto& o, auto& v) { modem.silentFrom = CommandLine(o, v); });
  Valued(cli, "--refuse", "COMMAND", "Answers ERROR to COMMAND, in its code and in its boot code",
         [&](auto& o, auto& v) { modem.refuses = CommandLine(o, v); });
  // Zero is a valid count here and for --hold-cts-after. --progress-every and --cts-drop-every
  // start at 1.
  Valued(cli, "--drop-line-after", "N",
         "The device vanishes after N bytes of HEX data (0: as soon as its answer \"Prog HEX\" "
         "has been read)",
         [&](auto& o, auto& v) {
           modem.dropLineAfterHexBytes = ParseNumber<std::size_t>(o, v, 0, MostCount);
         });
  Valued(cli, "--hold-cts-after", "N", "CTS stays low after N bytes of HEX data",
         [&](auto& o, auto& v) {
           modem.holdCtsAfterHexBytes = ParseNumber<std::size_t>(o, v, 0, MostCount);
         });
  Valued(cli, "--rx-timeout-ms", "N", "Silence that ends a HEX reception (default 1500)",
         [&](auto& o, auto& v) {
           // The lower bound of 1 keeps the silence timeout above zero; 1500 becomes 1'500'000
           // microseconds.
           modem.rxDataTimeout = ParseNumber<sim::Micros>(o, v, 1, MostMs) * 1000;
         });

  // Declares a converted option and puts it in the Realism help group.
  const auto realism = [&](const char* name, const char* type, const char* help, auto convert) {
    Valued(cli, name, type, help, convert)->group(Realism);
  };
  // Millisecond values run from 0 to MostMs and come back as microseconds, so 20 becomes 20'000.
  const auto millis = [](const std::string& o, const std::string& v) {
    return ParseNumber<sim::Micros>(o, v, 0, MostMs) * 1000;
  };
  // millis is captured by copy, since the lambda is local to this call while the converters run
  // later, during parsing.
  realism("--restart-ms", "N", "ATGM in the boot code: time to start its code before answering",
          [&, millis](auto& o, auto& v) { modem.restartTime = millis(o, v); });
  realism("--flash-write-ms", "N", "Time to write the flash before the verdict",
          [&, millis](auto& o, auto& v) { modem.flashWriteTime = millis(o, v); });
  realism("--nvram-write-ms", "N", "Time to rewrite NVRAM before its OK",
          [&, millis](auto& o, auto& v) { modem.nvramWriteTime = millis(o, v); });
  // A count of 0 is rejected, so the modem never sees a zero interval.
  realism("--progress-every", "N", "A progress line after every N HEX records",
          [&](auto& o, auto& v) {
            modem.progressEveryRecords = ParseNumber<std::size_t>(o, v, 1, MostCount);
          });
  realism("--cts-drop-every", "N", "CTS low for a moment after every N bytes of HEX data",
          [&](auto& o, auto& v) {
            modem.ctsDropEveryHexBytes = ParseNumber<std::size_t>(o, v, 1, MostCount);
          });
  realism("--cts-drop-ms", "N", "How long CTS stays low then (default 20)",
          [&, millis](auto& o, auto& v) { modem.ctsDropTime = millis(o, v); });
  // Every occurrence of --banner is collected into one vector. allow_extra_args(false) makes each
  // occurrence take a single value, so in "--banner A B", B is not a second line.
  cli.add_option_function<std::vector<std::string>>(
         "--banner",
         [&modem](const std::vector<std::string>& lines) {
           // Clearing first makes the given lines replace the banner, including one set by
           // --realistic, rather than add to it.
           modem.banner.clear();
           for (const std::string& line : lines)
             modem.banner.push_back(LineText("--banner", line));
         },
         "A line the modem code sends once it has started (repeatable; replaces the realistic "
         "banner)")
      ->type_name("TEXT")
      ->allow_extra_args(false)
      ->group(Realism);
  // The stray line goes through the same code page 1252 conversion as the other texts.
  realism("--stray", "TEXT", "An unsolicited line after every answer, e.g. RING",
          [&](auto& o, auto& v) { modem.strayLine = LineText(o, v); });
  cli.add_flag("--boot-ati0-error", modem.bootAti0Error, "The boot code answers ERROR to ATI0")
      ->group(Realism);
  cli.add_flag("--boot-unknown-error", modem.bootUnknownError,
               "The boot code answers ERROR to commands it does not know")
      ->group(Realism);
}

}  // namespace tessary_modem_sim
