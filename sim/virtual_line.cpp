/*
 * Joins a host serial port, the End that Connect returns, to a LinePeer in virtual time. Host
 * writes fill a bounded transmit FIFO and go to the peer one byte at a time, each after a byte
 * time on the wire. The peer's output comes back the same way into the host's input buffer and
 * raises readyRead. After every peer call, AfterPeer checks for a line drop, restarts both
 * directions and reschedules the peer's wake-up. A connection counter and a weak token make
 * callbacks from an old connection, or from a destroyed line, do nothing.
 */
#include "sim/virtual_line.h"

#include <algorithm>

#include "platform/exceptions.h"

namespace sim {

// Once released, line_ is null and every call returns 0 or does nothing.
class VirtualLine::End : public platform::SerialDevice {
 public:
  explicit End(VirtualLine& line) : line_(&line) {}
  ~End() override {
    // Destroying the port disconnects the line.
    if (line_) line_->Disconnect();
  }

  void SetEvents(Events events) override { events_ = std::move(events); }
  std::size_t Read(std::span<std::uint8_t> buffer) override {
    return line_ ? line_->HostRead(buffer) : 0;
  }
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    return line_ ? line_->HostWrite(bytes) : 0;
  }
  std::size_t PendingOutput() const override {
    // The byte still on the wire counts as pending.
    return line_ ? line_->transmitQueue_.size() + (line_->transmitting_ ? 1 : 0) : 0;
  }
  // The byte on the wire goes on; the transmitter's FIFO is emptied.
  void DiscardOutput() override {
    if (line_) line_->transmitQueue_.clear();
  }
  void HoldInput(bool hold) override {
    if (line_) line_->SetHostHolds(hold);
  }
  bool Failed() const override { return failed_; }

  // The line lets go of this end (it failed, or the line is going away).
  void Release(bool failed) {
    line_ = nullptr;
    failed_ = failed;
  }

  // Copies the handler first: the port may destroy this end from within it.
  static void Raise(const std::function<void()>& handler) {
    // An empty handler is skipped.
    if (const std::function<void()> copy = handler) copy();
  }
  const Events& GetEvents() const { return events_; }

 private:
  VirtualLine* line_;
  Events events_;
  bool failed_ = false;
};

Micros VirtualLine::ByteClock::NextEnd(Micros now) {
  // Bytes sent back to back keep one anchor, so rounding never adds up. Were BitsPerByte 10 and
  // BitRate 9600, byte 1 would end at anchor+1042 µs and byte 2 at anchor+2084 µs.
  if (now != lastEnd) {
    anchor = now;
    count = 0;
  }
  ++count;
  constexpr std::int64_t bitMicros = BitsPerByte * 1'000'000;
  // Rounds up to whole microseconds.
  lastEnd = anchor + (count * bitMicros + BitRate - 1) / BitRate;
  return lastEnd;
}

VirtualLine::VirtualLine(platform::VirtualEventLoop& loop, LinePeer& peer)
    : loop_(loop), peer_(peer) {
  // The peer may have timed work from the start.
  ScheduleWakeUp();
}

VirtualLine::~VirtualLine() {
  if (end_) end_->Release(false);
}

std::unique_ptr<platform::SerialDevice> VirtualLine::Connect(const std::string& portName) {
  // Only one port may be open on the line at a time.
  if (end_) throw platform::Exception(portName + " is in use");
  auto end = std::make_unique<End>(*this);
  end_ = end.get();
  // Bumping connection_ voids transmit completions that were scheduled for an earlier port.
  ++connection_;
  return end;
}

void VirtualLine::Disconnect() {
  end_ = nullptr;
  ++connection_;
  // What the port had not sent yet, and what it had not read, is lost with it.
  transmitQueue_.clear();
  transmitting_ = false;
  hostInput_.clear();
  hostHolds_ = false;
  // With no port, host holds no longer apply, so the peer's output drains and is dropped in
  // ReceiveDone.
  StartReceive();
}

void VirtualLine::Fail() {
  End* const end = end_;
  // The caller must have checked that end_ is set. The end is released as failed before its
  // handler runs, so a handler that closes the port finds it already cut off.
  Disconnect();
  end->Release(true);
  End::Raise(end->GetEvents().failed);
}

void VirtualLine::At(Micros when, std::function<void()> fn) {
  const std::weak_ptr<int> token = alive_;
  // Callbacks run only while the object that alive_ shares still lives.
  loop_.ScheduleAt(when, [token, fn = std::move(fn)] {
    if (!token.expired()) fn();
  });
}

void VirtualLine::AfterPeer() {
  // A drop is checked before more bytes move, so nothing is exchanged after the failure.
  if (peer_.TakeLineDrop() && end_) Fail();
  StartTransmit();
  StartReceive();
  ScheduleWakeUp();
}

void VirtualLine::StartTransmit() {
  // A low CTS leaves the queue waiting; when CTS returns, Advance and AfterPeer call this again.
  if (transmitting_ || transmitQueue_.empty() || !peer_.ClearToSend()) return;
  transmitByte_ = transmitQueue_.front();
  transmitQueue_.pop_front();
  transmitting_ = true;
  At(transmitClock_.NextEnd(loop_.Now()), [this, connection = connection_] {
    if (connection == connection_) TransmitDone();
  });
}

void VirtualLine::TransmitDone() {
  transmitting_ = false;
  // The peer gets the byte at its end time on the wire.
  peer_.Receive(transmitByte_, loop_.Now());
  AfterPeer();
  // AfterPeer may have failed the line, so end_ is checked again.
  if (end_) End::Raise(end_->GetEvents().bytesWritten);
}

void VirtualLine::StartReceive() {
  if (receiving_ || !peer_.HasOutput() || (end_ && hostHolds_)) return;
  receiveByte_ = peer_.TakeOutput();
  receiving_ = true;
  At(receiveClock_.NextEnd(loop_.Now()), [this] { ReceiveDone(); });
}

void VirtualLine::ReceiveDone() {
  receiving_ = false;
  if (end_) {
    hostInput_.push_back(receiveByte_);
    End::Raise(end_->GetEvents().readyRead);
  }
  // A device may go right after its last words have arrived.
  if (peer_.TakeLineDrop() && end_) Fail();
  StartReceive();
}

void VirtualLine::ScheduleWakeUp() {
  const std::optional<Micros> next = peer_.NextWakeUp();
  // Only the earliest wake-up is kept; when it fires, AfterPeer schedules the next.
  if (!next || (wakeUpAt_ && *wakeUpAt_ <= *next)) return;
  wakeUpAt_ = next;
  At(*next, [this, when = *next] {
    // A wake-up moved earlier since leaves this one stale.
    if (wakeUpAt_ != when) return;
    wakeUpAt_.reset();
    peer_.Advance(loop_.Now());
    AfterPeer();
  });
}

std::size_t VirtualLine::HostRead(std::span<std::uint8_t> buffer) {
  // Takes the oldest bytes, up to the buffer's size, and returns 0 when none wait.
  const std::size_t count = std::min(buffer.size(), hostInput_.size());
  std::copy_n(hostInput_.begin(), count, buffer.begin());
  hostInput_.erase(hostInput_.begin(), hostInput_.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

std::size_t VirtualLine::HostWrite(std::span<const std::uint8_t> bytes) {
  // Takes only what fits: with a FIFO of 16 and 10 bytes queued, a write of 8 takes 6.
  const std::size_t room = TransmitFifo - transmitQueue_.size();
  const std::size_t count = std::min(room, bytes.size());
  transmitQueue_.insert(transmitQueue_.end(), bytes.begin(), bytes.begin() + count);
  StartTransmit();
  return count;
}

void VirtualLine::SetHostHolds(bool hold) {
  hostHolds_ = hold;
  // Releasing the hold lets held peer output flow again.
  StartReceive();
}

}  // namespace sim
