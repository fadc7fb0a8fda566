#include "package/image_check.h"

#include <array>
#include <cstdint>

#include "lz/lz_decompress.h"
#include "lz/lz_header.h"
#include "package/intel_hex.h"

namespace package {
namespace {

// Ends an expansion as soon as it gives more than its header promised.
struct LongerThanPromised {};

}  // namespace

std::optional<std::string_view> PackedImageFault(platform::File& program, const TailPiece& piece) {
  const std::int64_t fileSize = program.Size();
  if (!piece.FitsIn(fileSize)) return PieceOutsideFile;
  // Anything but an archive is copied unchanged by the codec and promises no size.
  if (piece.length < static_cast<std::int64_t>(lz::LZHeaderSize)) return SizeMismatch;
  std::array<std::uint8_t, lz::LZHeaderSize> headerBytes{};
  program.Seek(piece.OffsetIn(fileSize), platform::SeekOrigin::Begin);
  program.Read(headerBytes);
  const lz::TLZHeader header = lz::DecodeLZHeader(headerBytes);
  if (!lz::IsLZArchiveHeader(header)) return SizeMismatch;

  IntelHexChecker checker;
  std::int64_t expanded = 0;
  try {
    lz::LZExpandStream(program, piece.length - static_cast<std::int64_t>(lz::LZHeaderSize),
                       [&](std::span<const std::uint8_t> bytes) {
                         expanded += static_cast<std::int64_t>(bytes.size());
                         if (expanded > header.UncompressedSize) throw LongerThanPromised{};
                         checker.Feed(bytes);
                       });
  } catch (const LongerThanPromised&) {
    return SizeMismatch;
  }
  if (expanded != header.UncompressedSize) return SizeMismatch;
  if (!checker.WellFormed()) return NotIntelHex;
  return std::nullopt;
}

}  // namespace package
