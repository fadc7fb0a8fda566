#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/intel_hex_receiver.h"
#include "sim/line_peer.h"
#include "sim/modem_options.h"

namespace sim {

// A Tessary modem in software, as it answers on its serial line: the command mode of its
// modem code, and its boot code with the Intel-HEX receiver that takes a new image. It knows
// nothing of how its bytes travel (see LinePeer).
class SimulatedModem : public LinePeer {
 public:
  enum class Mode { Command, Boot, Hex };

  explicit SimulatedModem(ModemOptions options = {});

  void Receive(std::uint8_t byte, Micros now) override;
  void Advance(Micros now) override;
  std::optional<Micros> NextWakeUp() const override;
  bool HasOutput() const override { return !output_.empty(); }
  std::uint8_t TakeOutput() override;
  bool ClearToSend() const override { return !ctsHeld_ && !ctsRaisedAt_; }
  bool TakeLineDrop() override;

  Mode CurrentMode() const { return mode_; }
  CodeState Code() const { return options_.code; }
  // Every command line it took, after backspace editing, in command mode and boot code.
  const std::vector<std::string>& Commands() const { return commands_; }
  // One entry per programming session ("AT{A}" accepted), the last one possibly running.
  const std::vector<ReceivedImage>& Images() const { return images_; }
  int NvramRewrites() const { return nvramRewrites_; }

 private:
  // Work that takes the modem a while; it answers when it is done.
  enum class Job { StartCode, Verdict, Nvram };

  void Take(std::uint8_t byte);
  void CommandLine(std::string_view line);
  void BootLine(std::string_view line);
  void HexByte(std::uint8_t byte);
  void DropLineAt(std::size_t hexBytes);
  void Begin(Job job, Micros duration);
  void Finish(Job job);
  void TakeHeldInput();
  void TimeOutHex();
  void Echo(std::uint8_t byte);
  void Reply(std::string_view text);
  void Prompt();
  void Unasked();
  void Send(std::string_view bytes, bool lowerCase);

  ModemOptions options_;
  Mode mode_;
  Micros now_ = 0;
  std::string line_;
  std::deque<std::uint8_t> output_;
  bool muted_ = false;                   // fallen silent, for good
  bool ctsHeld_ = false;                 // for good
  std::optional<Micros> ctsRaisedAt_{};  // a short drop: when CTS comes back
  bool lineDropPending_ = false;
  bool dropOnceAnswered_ = false;  // the line goes once the output has gone out
  std::vector<std::string> commands_;
  int nvramRewrites_ = 0;

  // The work in hand, and the bytes that came in meanwhile.
  std::optional<Job> job_{};
  Micros jobDoneAt_ = 0;
  std::deque<std::uint8_t> heldInput_;

  // The running HEX reception.
  std::optional<IntelHexReceiver> receiver_;
  std::string verdict_;      // of the reception that has ended
  bool endOfImage_ = false;  // right after the end record
  std::vector<ReceivedImage> images_;
  Micros lastRx_ = 0;  // when the last byte came in
};

}  // namespace sim
