/*
 * Checks Intel HEX text one byte at a time, so a file or an in-memory expansion can be judged in
 * pieces of any size. Feed hands each byte to Accept, which moves between states: waiting for a
 * ':', packing hex digits into the record buffer, or accepting only line ends after the end
 * record. At each line end EndRecord checks the packed bytes and chooses the next state. The first
 * Fail freezes the checker in Broken with its line. Finish closes a last line that has no line end
 * and reports a missing end record; FindIntelHexFault drives all this over a file in 4096-byte
 * blocks.
 */
#include "package/intel_hex.h"

#include <cstdio>
#include <numeric>

#include "platform/files.h"

namespace package {
namespace {

constexpr std::uint8_t EndOfFileType = 0x01;
constexpr std::uint8_t LastKnownType = 0x05;
// Older tools close the text with DOS end-of-file marks.
constexpr std::uint8_t DosEndOfFile = 0x1A;

int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsLineEnd(std::uint8_t c) {
  return c == '\r' || c == '\n';
}

// Every caller passes a single byte, so "%02X" writes two digits and the terminating NUL, well
// inside the buffer.
std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// A character as a message can show it: printable ones quoted, others by their code.
std::string Shown(std::uint8_t c) {
  if (c >= 0x20 && c < 0x7F) return "'" + std::string(1, static_cast<char>(c)) + "'";
  return "byte 0x" + Hex(c);
}

}  // namespace

void IntelHexChecker::Feed(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t c : bytes) {
    // Once a fault is kept, the rest of the piece is skipped, so the stored line stays the one
    // where the fault arose.
    if (state_ == State::Broken) return;
    Accept(c);
    // The line count moves only after the '\n' itself is accepted, so a fault found at a line end
    // is charged to that line.
    if (c == '\n') ++line_;
  }
}

void IntelHexChecker::Fail(std::string reason) {
  fault_ = IntelHexFault{line_, std::move(reason)};
  state_ = State::Broken;
}

void IntelHexChecker::Accept(std::uint8_t c) {
  switch (state_) {
    case State::BetweenRecords:
      if (c == ':') {
        state_ = State::InRecord;
        recordBytes_ = 0;
        highNibble_ = true;
      } else if (!IsLineEnd(c)) {
        Fail("syntax: a record begins with ':', not " + Shown(c));
      }
      return;
    case State::InRecord: {
      if (IsLineEnd(c)) {
        EndRecord();
        return;
      }
      // A DOS end-of-file mark also ends the record it interrupts; it is allowed only when that
      // record is the end record and moves the checker to AfterEnd.
      if (c == DosEndOfFile) {
        EndRecord();
        if (state_ == State::BetweenRecords)
          Fail("syntax: an end-of-file mark before the end record");
        return;
      }
      const int digit = HexDigit(c);
      if (digit < 0) return Fail("syntax: " + Shown(c) + " is not a hex digit");
      // The size is checked before a high nibble is stored: 260 full bytes fill the buffer, and
      // one more digit would write past it.
      if (highNibble_ && recordBytes_ == MaxRecordBytes) {
        return Fail("syntax: longer than a record of 255 data bytes");
      }
      if (highNibble_) {
        // The high nibble opens a new byte that is not yet counted; the low nibble completes it
        // and only then advances recordBytes_.
        record_[recordBytes_] = static_cast<std::uint8_t>(digit << 4);
      } else {
        record_[recordBytes_++] |= static_cast<std::uint8_t>(digit);
      }
      highNibble_ = !highNibble_;
      return;
    }
    case State::AfterEnd:
      if (!IsLineEnd(c) && c != DosEndOfFile) {
        Fail("end record: " + Shown(c) + " after the end record");
      }
      return;
    case State::Broken:
      return;
  }
}

void IntelHexChecker::EndRecord() {
  const std::span<const std::uint8_t> record(record_.data(), recordBytes_);
  // A pending high nibble means an odd digit count. It must be checked first, because that half
  // byte lies outside the counted span.
  if (!highNibble_) return Fail("syntax: an odd number of hex digits");
  if (record.size() < 5) {
    return Fail("syntax: " + std::to_string(record.size()) +
                " bytes, fewer than a record's length, address, type and checksum");
  }
  // Length byte 0x10 (16) needs 5 + 16 = 21 bytes: the length, two address bytes, the type, 16
  // data bytes and the checksum.
  if (record.size() != 5u + record[0]) {
    return Fail("syntax: the length byte says " + std::to_string(record[0]) +
                " data bytes, the record holds " + std::to_string(record.size() - 5));
  }
  // The checksum makes all bytes sum to 0 modulo 256. For ":00000001FF" the first four bytes sum
  // to 1, so expected = (256 − 1) % 256 = 0xFF.
  const unsigned sum = std::accumulate(record.begin(), record.end() - 1, 0u) % 256;
  const unsigned expected = (256 - sum) % 256;
  if (record.back() != expected) {
    return Fail("checksum: " + Hex(record.back()) + " where the record needs " + Hex(expected));
  }
  if (record[3] > LastKnownType) {
    return Fail("record type: " + Hex(record[3]) + " is none of 00..05");
  }
  // Each valid record other than the end record returns to BetweenRecords. The end record must
  // carry no data.
  if (record[3] != EndOfFileType) {
    state_ = State::BetweenRecords;
  } else if (record[0] != 0) {
    Fail("end record: it carries " + std::to_string(record[0]) + " data bytes");
  } else {
    state_ = State::AfterEnd;
  }
}

std::optional<IntelHexFault> IntelHexChecker::Finish() {
  if (state_ == State::InRecord) EndRecord();  // the last line may lack its line end
  if (state_ == State::BetweenRecords) Fail("end record: missing (:00000001FF)");
  return fault_;
}

std::optional<IntelHexFault> FindIntelHexFault(const std::string& path) {
  platform::File file = platform::File::OpenInput(path);
  IntelHexChecker checker;
  std::array<std::uint8_t, 4096> block{};
  while (const std::size_t got = file.Read(block)) {
    checker.Feed(std::span(block).first(got));
  }
  return checker.Finish();
}

bool IsWellFormedIntelHexFile(const std::string& path) {
  return !FindIntelHexFault(path);
}

}  // namespace package
