/*
 * Pins the archive format byte by byte: the compressed stream for small inputs, the header fields,
 * which headers ReadLZHeader accepts, and how expansion treats cut-off, trailing and
 * window-wrapping streams. StreamExamples runs each input and stream pair both ways, compressing
 * to the exact stream and expanding back, with the case name as the test name. ArchiveFormat
 * builds archives with ArchiveOf, or changes single bytes of a written one, to reach each branch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lz/lz_file_info.h"
#include "lz/lz_header.h"
#include "tests/lz/lz_files.h"

namespace lz {
namespace {

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

struct StreamExample {
  const char* name;
  Bytes input;
  Bytes stream;
};

class StreamExamples : public LZFiles, public ::testing::WithParamInterface<StreamExample> {};

TEST_P(StreamExamples, CompressToExactlyTheseBytesAndBack) {
  const Bytes archive = Compress(GetParam().input);
  // Both directions: first the exact stream, then the whole archive expanded back to the input.
  EXPECT_EQ(StreamOf(archive), GetParam().stream);
  EXPECT_EQ(Expand(archive), GetParam().input);
}

// The lambda names each instance after its case, as in
// Format/StreamExamples.CompressToExactlyTheseBytesAndBack/TenLetters; the Empty case expects no
// stream bytes at all.
INSTANTIATE_TEST_SUITE_P(
    Format, StreamExamples,
    ::testing::Values(
        StreamExample{"TenLetters", Text("aaaaaaaaaa"), {0x01, 0x61, 0xEE, 0xF6}},
        StreamExample{"RepeatedTriple", Text("abcabcabcabc"), {0x07, 0x61, 0x62, 0x63, 0xEE, 0xF6}},
        StreamExample{"ZerosFromTheWindow", Bytes(6, 0), {0x00, 0xDC, 0xF3}},
        StreamExample{"FullGroupEndsWithLoneFlag",
                      Text("ABCDEFGH"),
                      {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x00}},
        StreamExample{"NinthItemStartsAGroup",
                      Text("ABCDEFGHI"),
                      {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x01, 0x49}},
        StreamExample{"ShortGroup", Text("abc"), {0x07, 0x61, 0x62, 0x63}},
        StreamExample{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class ArchiveFormat : public LZFiles {};

TEST_F(ArchiveFormat, HeaderFieldsOfAWrittenArchive) {
  const std::string in = folder_.Write("a-rather-long-name.hex", "abcabcabcabc");
  // Twelve input bytes make a 49-byte archive, and the 22-character name is stored cut to its
  // first 12.
  ASSERT_EQ(LZCompressFile(in, folder_.Path("out"), nullptr, nullptr), 49);
  const Bytes archive = ReadBytes(folder_.Path("out"));
  const Bytes expectedStart = {12,  'a', '-', 'r', 'a', 't', 'h', 'e', 'r', '-', 'l',
                               'o', 'n', 12,  0,   0,   0,   6,   0,   0,   0};
  // After the name, bytes 13 to 16 hold the input size 12 and bytes 17 to 20 the stream size 6 (49
  // - 43), both little-endian; bytes 21 to 24 are left out of the comparison.
  EXPECT_EQ(Bytes(archive.begin(), archive.begin() + 21), expectedStart);
  const Bytes expectedEnd = {1, '0', 0,   0,   0,   0,   0,   0,   0,
                             8, 'a', 'V', 'a', 'r', 'k', 'o', 'M', '#'};
  // From byte 25 come a version text of length 1 and its zero padding, then the signature's length
  // byte at 34 and its letters.
  EXPECT_EQ(Bytes(archive.begin() + 25, archive.begin() + 43), expectedEnd);
}

TEST_F(ArchiveFormat, EmptyInputGivesTheHeaderAlone) {
  const std::string in = folder_.Write("empty", "");
  EXPECT_EQ(LZCompressFile(in, folder_.Path("out"), nullptr, nullptr), 43);
  // DecodeLZHeader takes a span of exactly LZHeaderSize bytes; the temporary vector lives until
  // the end of this full expression.
  const TLZHeader header = DecodeLZHeader(std::span<const std::uint8_t, LZHeaderSize>(
      ReadBytes(folder_.Path("out")).data(), LZHeaderSize));
  EXPECT_EQ(header.UncompressedSize, 0);
  EXPECT_EQ(header.CompressedSize, 0);
  EXPECT_TRUE(IsLZArchiveHeader(header));
}

TEST_F(ArchiveFormat, ArchiveTest) {
  const Bytes good = ArchiveOf({});
  // A copy of the good header with the byte at one offset replaced.
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    bool isArchive;
  };
  // A short file, a zero name length or a changed signature fails; byte 13, inside a size field,
  // may hold anything.
  const Case cases[] = {
      {"complete header", good, true},
      {"with a stream", ArchiveOf({0x01, 0x61}), true},
      {"one byte short", Bytes(good.begin(), good.end() - 1), false},
      {"empty", {}, false},
      {"no stored name", with(0, 0), false},
      {"signature length 7", with(34, 7), false},
      {"signature letter", with(42, '$'), false},
      {"sizes and date are not checked", with(13, 0xFF), true},
  };
  for (const Case& c : cases) {
    platform::File file = platform::File::OpenInput(folder_.Write("file", c.bytes));
    // From position 5 a good header is still found, so the header is read from the file's start,
    // and the position is put back either way.
    file.Seek(5, platform::SeekOrigin::Begin);
    TLZHeader header;
    EXPECT_EQ(ReadLZHeader(file, header), c.isArchive) << c.name;
    EXPECT_EQ(file.Position(), 5) << c.name;
  }
}

// An oversized length byte is not the text's own: the text stops at the capacity, or where
// the zero padding behind it begins.
TEST_F(ArchiveFormat, OversizedLengthBytesStopAtTheCapacityOrThePadding) {
  Bytes bytes = ArchiveOf({});
  // With a name length of 200, the name ends at the zero padding behind DATA.BIN.
  bytes[0] = 200;
  // A version length of 9 over places 26 to 33, all filled: the text stops at 8 characters.
  bytes[25] = 9;
  std::fill(bytes.begin() + 26, bytes.begin() + 34, 'v');
  const TLZHeader header =
      DecodeLZHeader(std::span<const std::uint8_t, LZHeaderSize>(bytes.data(), LZHeaderSize));
  EXPECT_EQ(header.FileName.Text(), "DATA.BIN");
  EXPECT_EQ(header.Version.Text(), "vvvvvvvv");
}

TEST_F(ArchiveFormat, CutOffStreamsEndAtTheLastCompleteItem) {
  // "aaaaaaaaaa" then "ABC": literal a, match of 9, three literals.
  const Bytes stream = {0x1D, 0x61, 0xEE, 0xF6, 0x41, 0x42, 0x43};
  struct Case {
    std::size_t length;
    std::string expanded;
  };
  // A cut inside an item loses the whole item: 6 bytes drop only the C, while 3 bytes, holding
  // half a match, keep just the a.
  const Case cases[] = {
      {7, "aaaaaaaaaaABC"},
      {6, "aaaaaaaaaaAB"},
      {4, "aaaaaaaaaa"},
      {3, "a"},
      {2, "a"},
      {1, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Expand(ArchiveOf(Bytes(stream.begin(), stream.begin() + c.length))), Text(c.expanded))
        << c.length;
  }
}

TEST_F(ArchiveFormat, BytesAfterTheStreamAreExpandedAsMoreGroups) {
  // The stream of A..H ends with an empty group; what follows is read as its items.
  Bytes archive = Compress(Text("ABCDEFGH"));
  archive.insert(archive.end(), {0xEE, 0xF0});
  EXPECT_EQ(Expand(archive), Text("ABCDEFGHABC"));
}

TEST_F(ArchiveFormat, MatchesWrapAroundTheWindowEdge) {
  // Literals a..s fill positions 4078..4095 and 0; a match at 4094 then reads q, r, s.
  const Bytes stream = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f',  'g', 'h', 0xFF, 'i',  'j',
                        'k',  'l', 'm', 'n', 'o', 'p', 0x07, 'q', 'r', 's',  0xFE, 0xF0};
  EXPECT_EQ(Expand(ArchiveOf(stream)), Text("abcdefghijklmnopqrsqrs"));
}

}  // namespace
}  // namespace lz
