#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/line_peer.h"

namespace sim {

enum class CodeState { Good, Corrupt, Missing };

// How the boot code answers "AT{A}".
enum class ProgrammingAnswer { Accept, Refuse, Silent };

// A modem's identity and the faults it shows. Texts are byte strings (code page 1252).
struct ModemOptions {
  std::string productName = "Tessary 336";  // the answer to ATI3
  std::string modelCode = "xx518200";       // the answer to ATI0
  int countryIndex = 0;                     // answered to ATY14 as three digits
  bool waitsInBootCode = false;             // found in its boot code at start
  CodeState code = CodeState::Good;         // damaged code always waits in the boot code

  bool silent = false;  // never sends a byte, not even the echo
  bool echo = true;
  bool lowerCaseReplies = false;
  bool flashCapable = true;  // false: "ERROR" to ATGBOOT5
  ProgrammingAnswer programming = ProgrammingAnswer::Accept;
  bool verdictTimeout = false;  // no verdict after the end record
  // A modem that stops at one step of the dialogue: once it has echoed this command line it
  // never sends a byte again; and one that refuses a step: this command line is answered
  // "ERROR", in its code and in its boot code. Upper case, without the carriage return.
  std::string silentFrom{};
  std::string refuses{};
  // Counted in bytes of HEX data received in one programming session. A drop after 0 bytes
  // comes as soon as the answer "Prog HEX" has gone out.
  std::optional<std::size_t> dropLineAfterHexBytes{};
  std::optional<std::size_t> holdCtsAfterHexBytes{};  // CTS stays low from then on
  Micros rxDataTimeout = 1'500'000;                   // silence that ends a HEX reception

  // What a real modem does besides answering; by default it answers at once and speaks only
  // when asked. While it works it takes bytes in and handles them once it is done.
  Micros restartTime = 0;     // ATGM in the boot code: starting its code before it answers
  Micros flashWriteTime = 0;  // after the end record, before the verdict
  Micros nvramWriteTime = 0;  // after the NVRAM command, before its "OK"
  // The boot code reports its progress during a HEX reception: a line after every N records.
  std::optional<std::size_t> progressEveryRecords{};
  // The boot code lowers CTS for ctsDropTime after every N bytes of HEX data (a block written).
  std::optional<std::size_t> ctsDropEveryHexBytes{};
  Micros ctsDropTime = 20'000;
  std::vector<std::string> banner{};  // lines the modem code sends once it has started
  std::string strayLine{};            // sent unasked after every answer, e.g. "RING"
  bool bootAti0Error = false;         // the boot code answers "ERROR" to ATI0
  bool bootUnknownError = false;      // and to commands it does not know
};

// The given modem with every kind of realism, at times a real one shows: its replies come late
// enough to miss the verdict wait, it talks during the transfer until the port holds it off,
// lowers CTS while it writes its flash, and greets and rings unasked.
ModemOptions Realistic(ModemOptions options = {});

}  // namespace sim
