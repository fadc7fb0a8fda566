#include "tools/tessary-modem-sim/sim_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "text/cp1252.h"

namespace tessary_modem_sim {

const char* const SimUsage =
    "Usage: tessary-modem-sim [options]\n"
    "Serves a simulated Tessary modem on a pseudo-terminal until SIGTERM.\n"
    "  --link PATH              make PATH a symlink to the pseudo-terminal; only a stale\n"
    "                           symlink is replaced, never a file or a link to a terminal\n"
    "                           in use (another simulator's)\n"
    "  --capture FILE           write the HEX bytes of every programming session to FILE\n"
    "  --log FILE               write every command line received to FILE\n"
    "  --baud N                 line rate the modem reads at (default 115200; 0: unpaced)\n"
    "  --product TEXT           answer to ATI3 (default \"Tessary 336\")\n"
    "  --model TEXT             answer to ATI0 (default \"xx518200\")\n"
    "  --country N              country index answered to ATY14 (0..999)\n"
    "  --boot                   waiting in its boot code at start\n"
    "  --code good|corrupt|missing   state of its modem code (damaged code waits in boot code)\n"
    "  --silent                 never sends a byte\n"
    "  --no-echo                does not echo commands\n"
    "  --lower-case             replies in lower case\n"
    "  --no-flash               answers ERROR to ATGBOOT5\n"
    "  --programming accept|refuse|silent   answer of the boot code to AT{A}\n"
    "  --verdict-timeout        no verdict after the end record\n"
    "  --drop-line-after N      the device vanishes after N bytes of HEX data\n"
    "                           (0: as soon as its answer \"Prog HEX\" has been read)\n"
    "  --hold-cts-after N       CTS stays low after N bytes of HEX data\n"
    "  --rx-timeout-ms N        silence that ends a HEX reception (default 1500)\n"
    "Realism (off by default; the modem answers at once and speaks only when asked):\n"
    "  --realistic              all of the below at a real modem's values; the options\n"
    "                           given with it refine them\n"
    "  --restart-ms N           ATGM in the boot code: time to start its code before answering\n"
    "  --flash-write-ms N       time to write the flash before the verdict\n"
    "  --nvram-write-ms N       time to rewrite NVRAM before its OK\n"
    "  --progress-every N       a progress line after every N HEX records\n"
    "  --cts-drop-every N       CTS low for a moment after every N bytes of HEX data\n"
    "  --cts-drop-ms N          how long CTS stays low then (default 20)\n"
    "  --banner TEXT            a line the modem code sends once it has started (repeatable)\n"
    "  --stray TEXT             an unsolicited line after every answer, e.g. RING\n"
    "  --boot-ati0-error        the boot code answers ERROR to ATI0\n"
    "  --boot-unknown-error     the boot code answers ERROR to commands it does not know\n";

namespace {

template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw UsageError(option + ": expected a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", got \"" + text + "\"");
  }
  return value;
}

// The modem's texts are code page 1252 on the line; the command line is UTF-8.
std::string LineText(const std::string& option, const std::string& utf8) {
  const std::optional<std::string> text = text::FromUtf8(utf8);
  if (!text) throw UsageError(option + ": \"" + utf8 + "\" has characters code page 1252 lacks");
  return *text;
}

template <typename Choice>
Choice ParseChoice(const std::string& option, const std::string& text,
                   const std::map<std::string, Choice>& choices) {
  const auto it = choices.find(text);
  if (it == choices.end()) throw UsageError(option + ": unknown value \"" + text + "\"");
  return it->second;
}

}  // namespace

SimOptions ParseSimOptions(std::span<const std::string> args) {
  SimOptions options;
  sim::ModemOptions& modem = options.modem;
  // Realism comes first, so that the options given with it refine it wherever they stand.
  const bool realistic = std::find(args.begin(), args.end(), "--realistic") != args.end();
  if (realistic) modem = sim::Realistic();
  using Flag = std::function<void()>;
  using Valued = std::function<void(const std::string& option, const std::string& value)>;
  constexpr auto kMaxSize = std::numeric_limits<std::size_t>::max();
  const std::map<std::string, Flag> flags = {
      {"--help", [&] { options.help = true; }},
      {"--boot", [&] { modem.waitsInBootCode = true; }},
      {"--silent", [&] { modem.silent = true; }},
      {"--no-echo", [&] { modem.echo = false; }},
      {"--lower-case", [&] { modem.lowerCaseReplies = true; }},
      {"--no-flash", [&] { modem.flashCapable = false; }},
      {"--verdict-timeout", [&] { modem.verdictTimeout = true; }},
      {"--realistic", [] {}},
      {"--boot-ati0-error", [&] { modem.bootAti0Error = true; }},
      {"--boot-unknown-error", [&] { modem.bootUnknownError = true; }},
  };
  constexpr sim::Micros kMostMs = 3'600'000;
  const auto millis = [](const std::string& o, const std::string& v) {
    return ParseNumber<sim::Micros>(o, v, 0, kMostMs) * 1000;
  };
  const auto count = [](const std::string& o, const std::string& v, std::size_t least) {
    return ParseNumber<std::size_t>(o, v, least, kMaxSize);
  };
  bool bannerGiven = false;
  const std::map<std::string, Valued> valued = {
      {"--link", [&](auto&, auto& v) { options.link = v; }},
      {"--capture", [&](auto&, auto& v) { options.capture = v; }},
      {"--log", [&](auto&, auto& v) { options.log = v; }},
      {"--baud",
       [&](auto& o, auto& v) { options.baud = ParseNumber<std::uint32_t>(o, v, 0, 4'000'000); }},
      {"--product", [&](auto& o, auto& v) { modem.productName = LineText(o, v); }},
      {"--model", [&](auto& o, auto& v) { modem.modelCode = LineText(o, v); }},
      {"--country", [&](auto& o, auto& v) { modem.countryIndex = ParseNumber(o, v, 0, 999); }},
      {"--code",
       [&](auto& o, auto& v) {
         modem.code = ParseChoice<sim::CodeState>(o, v,
                                                  {{"good", sim::CodeState::Good},
                                                   {"corrupt", sim::CodeState::Corrupt},
                                                   {"missing", sim::CodeState::Missing}});
       }},
      {"--programming",
       [&](auto& o, auto& v) {
         modem.programming =
             ParseChoice<sim::ProgrammingAnswer>(o, v,
                                                 {{"accept", sim::ProgrammingAnswer::Accept},
                                                  {"refuse", sim::ProgrammingAnswer::Refuse},
                                                  {"silent", sim::ProgrammingAnswer::Silent}});
       }},
      {"--drop-line-after",
       [&](auto& o, auto& v) { modem.dropLineAfterHexBytes = count(o, v, 0); }},
      {"--hold-cts-after", [&](auto& o, auto& v) { modem.holdCtsAfterHexBytes = count(o, v, 0); }},
      {"--rx-timeout-ms",
       [&](auto& o, auto& v) {
         modem.rxDataTimeout = ParseNumber<sim::Micros>(o, v, 1, kMostMs) * 1000;
       }},
      {"--restart-ms", [&](auto& o, auto& v) { modem.restartTime = millis(o, v); }},
      {"--flash-write-ms", [&](auto& o, auto& v) { modem.flashWriteTime = millis(o, v); }},
      {"--nvram-write-ms", [&](auto& o, auto& v) { modem.nvramWriteTime = millis(o, v); }},
      {"--cts-drop-ms", [&](auto& o, auto& v) { modem.ctsDropTime = millis(o, v); }},
      {"--progress-every", [&](auto& o, auto& v) { modem.progressEveryRecords = count(o, v, 1); }},
      {"--cts-drop-every", [&](auto& o, auto& v) { modem.ctsDropEveryHexBytes = count(o, v, 1); }},
      {"--banner",
       [&](auto& o, auto& v) {
         // The first one replaces the realistic banner; each further one adds a line.
         if (!std::exchange(bannerGiven, true)) modem.banner.clear();
         modem.banner.push_back(LineText(o, v));
       }},
      {"--stray", [&](auto& o, auto& v) { modem.strayLine = LineText(o, v); }},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (const auto flag = flags.find(option); flag != flags.end()) {
      flag->second();
    } else if (const auto withValue = valued.find(option); withValue != valued.end()) {
      if (i + 1 >= args.size()) throw UsageError(option + ": a value is missing");
      withValue->second(option, args[++i]);
    } else {
      throw UsageError("unknown option \"" + option + "\"");
    }
  }
  return options;
}

}  // namespace tessary_modem_sim
