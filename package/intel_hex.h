#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace package {

// What is wrong with an Intel HEX text, and on which line (counted from 1).
struct IntelHexFault {
  std::size_t line = 0;
  std::string reason;  // begins with its kind: "syntax", "checksum", "record type", "end record"
};

// Checks Intel HEX text fed in pieces: one record a line (":", then hex digit pairs for the
// length, the 16-bit address, the type 00..05, the data and the checksum), every length and
// checksum right, the end-of-file record last. Lines end in LF or CR LF; blank lines pass.
// Only line ends and DOS end-of-file marks (0x1A) may follow the end record.
// The first fault found is kept.
class IntelHexChecker {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  // Call once, after the last piece: the first fault, or nothing for a well-formed text.
  std::optional<IntelHexFault> Finish();
  bool WellFormed() { return !Finish(); }

 private:
  static constexpr std::size_t MaxRecordBytes = 5 + 255;

  void Accept(std::uint8_t c);
  void EndRecord();
  void Fail(std::string reason);

  enum class State { BetweenRecords, InRecord, AfterEnd, Broken };
  State state_ = State::BetweenRecords;
  std::array<std::uint8_t, MaxRecordBytes> record_{};
  std::size_t recordBytes_ = 0;
  bool highNibble_ = true;
  std::size_t line_ = 1;
  std::optional<IntelHexFault> fault_;
};

// Reads the file in blocks; raises EInOutError when it cannot be read.
std::optional<IntelHexFault> FindIntelHexFault(const std::string& path);
bool IsWellFormedIntelHexFile(const std::string& path);

}  // namespace package
