#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/files.h"

#include "lz/lz_report.h"

namespace lz {

// Expands an archive (or copies a plain file) into outFileName; the bytes written, or
// LZSkipped when the overwrite question was answered "skip".
std::int32_t LZDecompressFile(std::string inFileName, std::string outFileName,
                              const TLZConfirmProc& confirmProc, const TLZReportProc& reportProc);

// Expands into the input's folder under the name stored in the archive; 0 when there is
// nothing to do.
std::int32_t LZDecompressFileDefault(std::string inFileName, const TLZConfirmProc& confirmProc,
                                     const TLZReportProc& reportProc);

// Expands the stream of `length` bytes that begins at the input's current position, handing
// the expanded bytes to sink in blocks, and returns their count; nothing is written anywhere.
// An exception from sink ends the expansion.
std::int32_t LZExpandStream(platform::File& input, std::int64_t length,
                            const std::function<void(std::span<const std::uint8_t>)>& sink);

}  // namespace lz
