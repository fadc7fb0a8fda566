/*
 * Tests IntelHexChecker, which is fed text in pieces and then reports either nothing or its first
 * fault as a line number and a reason. The Records table covers both line-end styles, DOS
 * end-of-file marks after the end record, and each syntax, checksum, record type and end-record
 * fault. The second test feeds one byte at a time, so the checker's state must carry a record
 * across Feed calls.
 */
#include "package/intel_hex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/package/package_samples.h"

namespace package_test {
namespace {

// Feeds the whole text at once and returns Finish's result; an empty optional means well-formed.
std::optional<package::IntelHexFault> FaultOf(const std::string& text) {
  package::IntelHexChecker checker;
  checker.Feed(ToBytes(text));
  return checker.Finish();
}

// Each text's first fault, as "LINE: REASON", or "" for a well-formed text.
TEST(IntelHexChecker, Records) {
  // A data record of 3 bytes at 0030: 03+00+30+00+02+33+7A sums to E2, so its checksum is 100-E2 =
  // 1E; the end record's 01 gives FF.
  const std::string data = ":0300300002337A1E\r\n";
  const std::string end = ":00000001FF\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"data and end", data + end, ""},
      {"lower-case digits", ":0300300002337a1e\n:00000001ff\n", ""},
      {"LF line ends, last without", ":0300300002337A1E\n:00000001FF", ""},
      {"extended address record", ":020000040800F2\r\n" + end, ""},
      {"longest record", IntelHexImage(1), ""},
      {"end record alone", end, ""},
      {"DOS end-of-file marks after the end", end + "\x1A\x1A", ""},
      {"DOS mark right behind the end record", ":00000001FF\x1A", ""},
      {"line end after a DOS mark", end + "\x1A\r\n", ""},
      {"blank lines", "\n" + data + "\r\n" + end + "\n", ""},
      {"empty", "", "1: end record: missing (:00000001FF)"},
      {"no end record", data + data, "3: end record: missing (:00000001FF)"},
      {"record after the end", end + data, "2: end record: ':' after the end record"},
      {"text after the end", end + "x", "2: end record: 'x' after the end record"},
      {"text after a DOS mark", end + "\x1A" + "x", "2: end record: 'x' after the end record"},
      {"DOS mark before the end record", data + "\x1A" + end,
       "2: syntax: a record begins with ':', not byte 0x1A"},
      {"DOS mark ending a data record", ":0300300002337A1E\x1A" + end,
       "1: syntax: an end-of-file mark before the end record"},
      {"DOS mark inside a record",
       ":03003000\x1A"
       "02337A1E\r\n" +
           end,
       "1: syntax: 4 bytes, fewer than a record's length, address, type and checksum"},
      {"end record with data", ":01000001AA54\r\n", "1: end record: it carries 1 data bytes"},
      {"bad checksum", data + ":0300300002337A1F\r\n" + end,
       "2: checksum: 1F where the record needs 1E"},
      {"length says more", ":0400300002337A1D\r\n" + end,
       "1: syntax: the length byte says 4 data bytes, the record holds 3"},
      {"length says less", ":0200300002337A1F\r\n" + end,
       "1: syntax: the length byte says 2 data bytes, the record holds 3"},
      {"odd digit count", ":0300300002337A1E0\r\n" + end, "1: syntax: an odd number of hex digits"},
      {"not a digit", data + data + ":03003000023G7A1E\r\n" + end,
       "3: syntax: 'G' is not a hex digit"},
      {"a control byte", ":0300\x01", "1: syntax: byte 0x01 is not a hex digit"},
      {"no colon", "0300300002337A1E\r\n" + end, "1: syntax: a record begins with ':', not '0'"},
      {"too short", ":00\r\n" + end,
       "1: syntax: 1 bytes, fewer than a record's length, address, type and checksum"},
      {"unknown type", ":00000006FA\r\n" + end, "1: record type: 06 is none of 00..05"},
      {"over-long line", ":" + std::string(600, '0') + "\r\n" + end,
       "1: syntax: longer than a record of 255 data bytes"},
  };
  for (const Case& c : cases) {
    const std::optional<package::IntelHexFault> fault = FaultOf(c.text);
    // No fault is written as "", so a well-formed text must match an empty expected fault.
    EXPECT_EQ(fault ? std::to_string(fault->line) + ": " + fault->reason : "", c.fault) << c.name;
  }
}

TEST(IntelHexChecker, PiecesMaySplitARecordAnywhere) {
  const std::string text = IntelHexImage(20);
  package::IntelHexChecker checker;
  // Each Feed gets a single character, so every record is split at every possible point.
  for (const char c : text)
    checker.Feed(ToBytes(std::string(1, c)));
  EXPECT_TRUE(checker.WellFormed());
}

}  // namespace
}  // namespace package_test
