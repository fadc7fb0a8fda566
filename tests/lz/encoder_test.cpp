/*
 * Checks the LZ encoder against the reference encoder on several kinds of data. For each corpus,
 * the stream after the header must match the reference byte for byte and expand back to the input.
 * The corpora range from random bytes with few matches to long runs, repetitive text and counters
 * whose ascending keys build deep search trees. A separate test shows that those deep trees
 * trigger splaying and that splaying changes the output.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/lz/lz_files.h"
#include "tests/lz/reference_encoder.h"
#include "tests/support/sample_data.h"

namespace lz {
namespace {

// The name labels the test case that gtest makes for the corpus.
struct Corpus {
  const char* name;
  Bytes data;
};

// Ascending keys, each a few bytes apart, build degenerate chains in the trees.
Bytes AscendingCounters(std::size_t count) {
  // i = 0 gives "#100000;" and i = 1 gives "#100007;", so neighbouring keys share most of their
  // leading digits.
  Bytes bytes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string line = "#" + std::to_string(100000 + i * 7) + ";";
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

// Forty runs: run k holds 1000 + 37k copies of byte 7k, wrapping past 255, so the lengths go from
// 1000 to 2443. Each run is far longer than the 18-byte longest match.
Bytes LongRuns() {
  Bytes bytes;
  for (int run = 0; run < 40; ++run)
    bytes.insert(bytes.end(), 1000 + run * 37, static_cast<std::uint8_t>(run * 7));
  return bytes;
}

class EncoderCorpora : public LZFiles, public ::testing::WithParamInterface<Corpus> {};

TEST_P(EncoderCorpora, WritesTheReferenceBytesAndExpandsBack) {
  const Bytes& data = GetParam().data;
  const Bytes archive = Compress(data);
  const lz_reference::ReferenceResult reference = lz_reference::ReferenceEncode(data, true);
  // Comparing with == inside EXPECT_TRUE prints only the message on failure, not the streams.
  EXPECT_TRUE(StreamOf(archive) == reference.stream) << "stream differs from the reference";
  EXPECT_TRUE(Expand(archive) == data) << "round trip differs";
}

INSTANTIATE_TEST_SUITE_P(
    Data, EncoderCorpora,
    ::testing::Values(Corpus{"Random", testing_support::RandomBytes(70000, 1)},
                      Corpus{"LongRuns", LongRuns()},
                      Corpus{"IntelHex", testing_support::IntelHexText(300000, 2)},
                      Corpus{"Firmware", testing_support::FirmwareImage(100000, 3)},
                      Corpus{"AscendingCounters", AscendingCounters(20000)},
                      Corpus{"Zeros", Bytes(50000, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The splaying decides which of equally long candidates the search meets first; these inputs
// grow trees deep enough for it to change the stream.
TEST(EncoderSplaying, DeepTreesSplayAndChangeTheStream) {
  for (const Bytes& data : {testing_support::IntelHexText(300000, 2), AscendingCounters(20000)}) {
    const lz_reference::ReferenceResult withSplay = lz_reference::ReferenceEncode(data, true);
    const lz_reference::ReferenceResult without = lz_reference::ReferenceEncode(data, false);
    // More than 100 splays shows that the 30-visit threshold is met often on these inputs.
    EXPECT_GT(withSplay.splays, 100);
    EXPECT_NE(withSplay.stream, without.stream);
  }
}

}  // namespace
}  // namespace lz
