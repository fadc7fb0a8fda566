/*
 * Copies count bytes, or everything up to the end when count is -1, from source to destination in
 * blocks of LZBlockSize, reporting each block through the context either as it is read or as it is
 * written.
 */
#include "lz/my_fcopy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "lz/lz_errors.h"
#include "platform/checked.h"
#include "platform/file_errors.h"

namespace lz {

std::int32_t MyFCopy(LZContext& context, platform::File& source, platform::File& destination,
                     std::int32_t count, bool reportOnWrite) {
  if (count < -1) throw EVarkoLZDebug("Negative copy-length passed to MyFCopy");
  const bool toEnd = count == -1;
  std::int32_t total = 0;
  std::vector<std::uint8_t> block(LZBlockSize);
  auto report = [&](std::int32_t bytes) {
    if (context.CurrentReportProc) context.CurrentReportProc(context.CurrentReport, bytes);
  };
  do {
    const auto want = static_cast<std::size_t>(
        toEnd ? LZBlockSize : std::min<std::int64_t>(count - total, LZBlockSize));
    const auto got = static_cast<std::int32_t>(source.Read(std::span(block).first(want)));
    // When reporting on read, a block is reported even if the short-read check below then throws.
    if (!reportOnWrite) report(got);
    if (!toEnd && static_cast<std::size_t>(got) != want) {
      platform::RaiseFileError(platform::ErrorReadBeyondEnd, source.Path());
    }
    // A copy to the end stops on the first empty read; a count of 0 asks for nothing and returns
    // 0.
    if (got == 0) break;
    destination.Write(std::span(block).first(static_cast<std::size_t>(got)));
    // CheckedAdd guards the int32 total.
    total = platform::CheckedAdd(total, got);
    if (reportOnWrite) report(got);
  } while (toEnd || total < count);
  return total;
}

}  // namespace lz
