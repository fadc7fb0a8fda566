/*
 * Copies bytes from a point counted back from the end of one file into another, block by block, up
 * to end of file or to the length a CopyRule sets.
 */
#include "package/tail_copy.h"

#include <algorithm>
#include <array>
#include <span>

namespace package {

CopyRule ExactLength(std::int64_t length) {
  // For 5000 bytes the threshold is 4096 and finalCount 904: the third block takes the total past
  // 4096 and only 904 of it are written, 4096 + 904 = 5000.
  const std::int64_t wholeBlocks = length / CopyBlockSize * CopyBlockSize;
  return {wholeBlocks, length - wholeBlocks};
}

void CopyFromTail(platform::File& program, platform::File& output, std::int64_t distanceFromEnd,
                  std::optional<CopyRule> rule) {
  std::array<std::uint8_t, CopyBlockSize> buffer{};
  program.Seek(-distanceFromEnd, platform::SeekOrigin::End);
  std::int64_t total = 0;
  for (;;) {
    const std::size_t got = program.Read(buffer);
    total += static_cast<std::int64_t>(got);
    if (rule && total > rule->threshold) {
      // Never more than was read, so a file that ends early cannot leak stale buffer bytes.
      const auto count = std::min<std::size_t>(static_cast<std::size_t>(rule->finalCount), got);
      output.Write(std::span(buffer).first(count));
      return;
    }
    output.Write(std::span(buffer).first(got));
    if (got == 0) return;
  }
}

}  // namespace package
