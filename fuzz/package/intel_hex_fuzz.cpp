// Checks arbitrary text as Intel HEX, whole and in pieces cut where the input says, and holds
// the verdict to a plain reading of the format: records of ':' and hex digit pairs (length,
// address, type 00..05, data, checksum), one a line, blank lines between them, the end record
// last, and after it only line ends and DOS end-of-file marks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "package/intel_hex.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

bool IsLineEnd(std::uint8_t c) {
  return c == '\r' || c == '\n';
}

int HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The record's bytes from its digits, or nothing when they are not whole pairs of hex digits.
std::optional<std::vector<unsigned>> Decode(Bytes digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexValue(digits[i]);
    const int low = HexValue(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<unsigned>(high * 16 + low));
  }
  return bytes;
}

bool PlainWellFormed(Bytes text) {
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && IsLineEnd(text[at]))
      ++at;
    if (at == text.size() || text[at] != ':') return false;
    const std::size_t start = ++at;
    while (at < text.size() && !IsLineEnd(text[at]) && text[at] != 0x1A)
      ++at;
    const auto record = Decode(text.subspan(start, at - start));
    if (!record || record->size() < 5 || record->size() != 5 + (*record)[0]) return false;
    unsigned sum = 0;
    for (const unsigned b : *record)
      sum += b;
    const unsigned type = (*record)[3];
    if (sum % 256 != 0 || type > 5) return false;
    if (type == 1) {
      if ((*record)[0] != 0) return false;
      for (; at < text.size(); ++at) {
        if (!IsLineEnd(text[at]) && text[at] != 0x1A) return false;
      }
      return true;
    }
    if (at == text.size() || text[at] == 0x1A) return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets where the pieces are cut.
  const std::size_t piece = data[0] % 17 + 1;
  const Bytes text(data + 1, size - 1);

  package::IntelHexChecker whole;
  whole.Feed(text);
  const bool verdict = whole.WellFormed();
  package::IntelHexChecker inPieces;
  for (std::size_t at = 0; at < text.size(); at += piece)
    inPieces.Feed(text.subspan(at, std::min(piece, text.size() - at)));
  if (inPieces.WellFormed() != verdict) std::abort();
  if (PlainWellFormed(text) != verdict) std::abort();
  return 0;
}
