/*
 * Simulates a modem's serial side for tests, one byte at a time. Bytes from Receive are echoed and
 * gathered into upper-cased lines with backspace editing, then answered by mode: command mode
 * replies to AT queries, boot mode starts the code or programming, and hex mode feeds every byte
 * to an IntelHexReceiver. Slow work runs as a Job with a finish time; input that arrives meanwhile
 * is held and replayed when Advance finishes the job. Replies queue in output_ for TakeOutput, and
 * the options add faults such as CTS holds and drops, line drops, silence, refusals and stray
 * lines. The line must call Advance at the times NextWakeUp names.
 */
#include "sim/simulated_modem.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace sim {

namespace {

constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t DosEndOfFile = 0x1A;
// Only this exact upper-cased line counts as the NVRAM rewrite; CommandLine compares whole
// strings.
constexpr std::string_view NvramCommand = "AT&F1S0=0&W&F2S0=0&W1YZ";

// Only ASCII a-z change, so "at&f" gives "AT&F" and all other bytes stay as they are.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Counts of 1, 2, 3 ... : true at every n-th (never for an n of 0).
bool EveryNth(std::size_t count, std::optional<std::size_t> n) {
  // With n = 3 the counts 3, 6 and 9 give true; an absent n gives false.
  return n && *n > 0 && count % *n == 0;
}

// Zero-pads to three digits: 7 gives "007" and 42 gives "042"; snprintf cuts anything past seven
// characters.
std::string CountryCode(int index) {
  char code[8];
  std::snprintf(code, sizeof code, "%03d", index);
  return code;
}

}  // namespace

// Only good code reaches command mode, so Corrupt or Missing code, or the wait option, starts in
// boot mode.
SimulatedModem::SimulatedModem(ModemOptions options)
    : options_(std::move(options)),
      mode_(options_.waitsInBootCode || options_.code != CodeState::Good ? Mode::Boot
                                                                         : Mode::Command) {}

// lastRx_ restarts the HEX timeout. While a job runs, bytes are neither echoed nor parsed, only
// queued for TakeHeldInput.
void SimulatedModem::Receive(std::uint8_t byte, Micros now) {
  now_ = now;
  lastRx_ = now;
  if (job_) {
    heldInput_.push_back(byte);
    return;
  }
  Take(byte);
}

void SimulatedModem::Take(std::uint8_t byte) {
  // In hex mode there is no echo and no line editing: each byte goes straight to the receiver.
  if (mode_ == Mode::Hex) {
    HexByte(byte);
    return;
  }
  const bool lineEnd = byte == '\r' || byte == '\n';
  if (endOfImage_ && (lineEnd || byte == DosEndOfFile)) {
    // Line ends and DOS end-of-file marks after the end record still belong to the file that
    // was sent; the boot code passes over them.
    images_.back().hexBytes.push_back(static_cast<char>(byte));
    // Counting these trailing bytes lets a configured line-drop count fall among them.
    DropLineAt(images_.back().hexBytes.size());
    return;
  }
  // Any other byte closes the window after the end record, so later line ends are ordinary again.
  endOfImage_ = false;
  // Only CR ends a line, so "ATI0\r\n" gives one command.
  if (byte == '\n') return;
  // The echo comes before editing, so backspace and CR are echoed too.
  Echo(byte);
  if (byte == Backspace) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  if (byte != '\r') {
    line_.push_back(static_cast<char>(byte));
    return;
  }
  // Empty lines are recorded as well, and commands_ shows "ATI0" for "ati0".
  const std::string line = UpperCase(line_);
  line_.clear();
  commands_.push_back(line);
  // muted_ never clears, and it is set before any reply, so even this line's answer is lost.
  if (!line.empty() && line == options_.silentFrom) muted_ = true;
  // The refusal applies in command and boot mode alike; only boot mode follows it with a prompt.
  if (!line.empty() && line == options_.refuses) {
    Reply("ERROR");
    if (mode_ == Mode::Boot) Prompt();
    return;
  }
  if (mode_ == Mode::Command) {
    CommandLine(line);
  } else {
    BootLine(line);
  }
}

void SimulatedModem::CommandLine(std::string_view line) {
  // A line that is not a command gets no reply and no stray line.
  if (line.empty() || !line.starts_with("AT")) return;  // not a command: ignored
  // Without flashCapable, ATGBOOT5 falls through to ERROR.
  if (line == "ATGBOOT5" && options_.flashCapable) {
    mode_ = Mode::Boot;  // the boot code prompts at the next line end
    return;
  }
  // The OK comes from Finish once nvramWriteTime has passed, and bytes sent in the meantime are
  // held.
  if (line == NvramCommand) {
    ++nvramRewrites_;
    Begin(Job::Nvram, options_.nvramWriteTime);
    return;
  }
  // Known queries end in OK and unknown AT lines get ERROR; a stray line follows either.
  if (line == "AT" || line == "ATGM") {
    Reply("OK");
  } else if (line == "ATI0") {
    Reply(options_.modelCode);
    Reply("OK");
  } else if (line == "ATI3") {
    Reply(options_.productName);
    Reply("OK");
  } else if (line == "ATY14") {
    Reply(CountryCode(options_.countryIndex));
    Reply("OK");
  } else {
    Reply("ERROR");
  }
  Unasked();
}

void SimulatedModem::BootLine(std::string_view line) {
  // Finish decides by options_.code whether the code starts.
  if (line == "ATGM") {
    Begin(Job::StartCode, options_.restartTime);
    return;
  }
  if (line == "AT{A}") {
    switch (options_.programming) {
      // A new image and a receiver bound to it begin each session. A drop count of 0 makes the
      // line go as soon as "Prog HEX" has left the output queue.
      case ProgrammingAnswer::Accept:
        Reply("Prog HEX");
        mode_ = Mode::Hex;
        images_.emplace_back();
        receiver_.emplace(images_.back());
        dropOnceAnswered_ = options_.dropLineAfterHexBytes == 0u;
        return;
      case ProgrammingAnswer::Refuse:
        Reply("ERROR");
        break;
      case ProgrammingAnswer::Silent:
        // Silent gives no reply, no prompt and no stray line.
        return;
    }
  } else if (line == "ATI0") {
    // In boot mode the model code comes without an OK.
    Reply(options_.bootAti0Error ? "ERROR" : options_.modelCode);
  } else if (options_.bootUnknownError && !line.empty() && line != "AT") {
    Reply("ERROR");
  }
  Prompt();
  Unasked();
}

// The count of the session's HEX bytes, those after the end record included.
void SimulatedModem::DropLineAt(std::size_t hexBytes) {
  // The count is at least 1 here, so a count of 0 is handled by dropOnceAnswered_ instead.
  if (options_.dropLineAfterHexBytes == hexBytes) lineDropPending_ = true;
}

void SimulatedModem::HexByte(std::uint8_t byte) {
  const IntelHexReceiver::Event event = receiver_->Feed(byte);
  const ReceivedImage& image = receiver_->Image();
  const std::size_t count = image.hexBytes.size();
  // Once the count is reached, CTS stays low for good.
  if (options_.holdCtsAfterHexBytes && count >= *options_.holdCtsAfterHexBytes) ctsHeld_ = true;
  DropLineAt(count);
  // With every 100 bytes, for example, CTS drops at bytes 100 and 200, and Advance raises it again
  // after ctsDropTime.
  if (EveryNth(count, options_.ctsDropEveryHexBytes)) ctsRaisedAt_ = now_ + options_.ctsDropTime;
  if (event == IntelHexReceiver::Event::Record &&
      EveryNth(image.goodRecords, options_.progressEveryRecords)) {
    Reply("Records written: " + std::to_string(image.goodRecords));
  }
  if (event != IntelHexReceiver::Event::End) return;
  // One bad record makes the whole image Corrupt, and a later ATGM reports that state.
  const bool good = image.badRecords == 0;
  options_.code = good ? CodeState::Good : CodeState::Corrupt;
  verdict_ = good ? "Program was successful" : "Flash program failed";
  receiver_.reset();
  mode_ = Mode::Boot;
  // CR, LF and EOF bytes after the end record now stay in this image.
  endOfImage_ = true;
  Begin(Job::Verdict, options_.flashWriteTime);
}

void SimulatedModem::Begin(Job job, Micros duration) {
  // A zero or negative duration finishes at once, so no job starts and no input is held.
  if (duration <= 0) {
    Finish(job);
    return;
  }
  job_ = job;
  jobDoneAt_ = now_ + duration;
}

void SimulatedModem::Finish(Job job) {
  switch (job) {
    case Job::StartCode:
      switch (options_.code) {
        case CodeState::Good:
          // Only good code leaves the boot code, with the banner lines after this reply.
          Reply("Starting Modem Code");
          mode_ = Mode::Command;
          for (const std::string& line : options_.banner)
            Reply(line);
          break;
        case CodeState::Corrupt:
          Reply("Modem Code Corrupt");
          Prompt();
          break;
        case CodeState::Missing:
          Reply("Modem Code Missing");
          Prompt();
          break;
      }
      break;
    case Job::Verdict:
      // verdictTimeout withholds only the verdict line; the prompt still comes.
      if (!options_.verdictTimeout) Reply(verdict_);
      Prompt();
      break;
    case Job::Nvram:
      Reply("OK");
      break;
  }
  Unasked();
}

void SimulatedModem::TakeHeldInput() {
  // Stops when a replayed byte starts a new job; the rest waits for that job's end.
  while (!job_ && !heldInput_.empty()) {
    const std::uint8_t byte = heldInput_.front();
    heldInput_.pop_front();
    Take(byte);
  }
}

void SimulatedModem::Advance(Micros now) {
  now_ = now;
  if (ctsRaisedAt_ && now >= *ctsRaisedAt_) {
    ctsRaisedAt_.reset();
    // This keeps the time CTS was down from counting toward the RX timeout.
    lastRx_ = now;  // writing a block is no silence of the line
  }
  if (job_ && now >= jobDoneAt_) {
    const Job job = *job_;
    // job_ is cleared first, because TakeHeldInput only runs while no job is set.
    job_.reset();
    Finish(job);
    TakeHeldInput();
  }
  // The timeout runs only while CTS is up: with lastRx_ at 1,000,000 and rxDataTimeout at
  // 5,000,000 it fires at 6,000,000.
  if (mode_ == Mode::Hex && !ctsRaisedAt_ && now >= lastRx_ + options_.rxDataTimeout) {
    TimeOutHex();
  }
}

void SimulatedModem::TimeOutHex() {
  // Whatever was written of the new code is only part of it.
  if (receiver_->Image().goodRecords > 0) options_.code = CodeState::Corrupt;
  // The image entry stays in images_ with whatever had arrived.
  receiver_.reset();
  Reply("No RX data timeout");
  mode_ = Mode::Boot;
  Prompt();
}

// Gives the earliest of the same three deadlines that Advance checks, or nothing when none is
// pending.
std::optional<Micros> SimulatedModem::NextWakeUp() const {
  std::optional<Micros> next;
  const auto sooner = [&next](Micros at) {
    if (!next || at < *next) next = at;
  };
  if (ctsRaisedAt_) sooner(*ctsRaisedAt_);
  if (job_) sooner(jobDoneAt_);
  if (mode_ == Mode::Hex && !ctsRaisedAt_) sooner(lastRx_ + options_.rxDataTimeout);
  return next;
}

std::uint8_t SimulatedModem::TakeOutput() {
  // The caller must check HasOutput first, since front() on an empty deque is undefined.
  const std::uint8_t byte = output_.front();
  output_.pop_front();
  return byte;
}

bool SimulatedModem::TakeLineDrop() {
  // The immediate drop waits until the last queued byte has been taken; other drops are reported
  // once, then cleared.
  if (dropOnceAnswered_ && output_.empty()) {
    dropOnceAnswered_ = false;
    return true;
  }
  return std::exchange(lineDropPending_, false);
}

void SimulatedModem::Echo(std::uint8_t byte) {
  // The echo is sent raw and never lower-cased.
  if (options_.echo) Send(std::string_view(reinterpret_cast<const char*>(&byte), 1), false);
}

void SimulatedModem::Reply(std::string_view text) {
  // For example, "OK" goes out as "\r\nOK\r\n".
  std::string line = "\r\n";
  line += text;
  line += "\r\n";
  Send(line, options_.lowerCaseReplies);
}

void SimulatedModem::Prompt() {
  // The prompt has no line end after it.
  Send("\r\nBoot>", options_.lowerCaseReplies);
}

void SimulatedModem::Unasked() {
  if (!options_.strayLine.empty()) Reply(options_.strayLine);
}

void SimulatedModem::Send(std::string_view bytes, bool lowerCase) {
  // silent and muted_ stop every byte, echoes included; only A-Z are lower-cased.
  if (options_.silent || muted_) return;
  for (const char c : bytes) {
    const bool lower = lowerCase && c >= 'A' && c <= 'Z';
    output_.push_back(static_cast<std::uint8_t>(lower ? c - 'A' + 'a' : c));
  }
}

}  // namespace sim
