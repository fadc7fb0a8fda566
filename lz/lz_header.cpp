/*
 * Converts TLZHeader to and from its 43-byte form and applies the archive test. Strings are kept
 * as CountedString's stored bytes at fixed offsets, and the integers as 32-bit little-endian
 * values. EncodeLZHeader and DecodeLZHeader use the same offset table.
 */
#include "lz/lz_header.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace lz {
namespace {

// Field offsets inside the 43 header bytes.
constexpr std::size_t FileNameAt = 0;
constexpr std::size_t UncompressedSizeAt = 13;
constexpr std::size_t CompressedSizeAt = 17;
constexpr std::size_t FileDateAt = 21;
constexpr std::size_t VersionAt = 25;
constexpr std::size_t SignatureAt = 34;

template <std::size_t Capacity>
void PutString(std::span<std::uint8_t, LZHeaderSize> bytes, std::size_t at,
               const CountedString<Capacity>& text) {
  // Copies the string's stored bytes as they are, length byte included.
  std::ranges::copy(text.Bytes(), bytes.begin() + at);
}

template <std::size_t Capacity>
CountedString<Capacity> GetString(std::span<const std::uint8_t, LZHeaderSize> bytes,
                                  std::size_t at) {
  // Reads exactly StoredSize bytes starting at at.
  return CountedString<Capacity>::FromBytes(
      bytes.subspan(at).template first<CountedString<Capacity>::StoredSize>());
}

}  // namespace

std::array<std::uint8_t, LZHeaderSize> EncodeLZHeader(const TLZHeader& header) {
  std::array<std::uint8_t, LZHeaderSize> bytes{};
  PutString(bytes, FileNameAt, header.FileName);
  // The sizes are stored as raw 32-bit patterns, and the casts in DecodeLZHeader turn them back
  // into the same signed values.
  platform::WriteLittleEndian32(bytes, UncompressedSizeAt,
                                static_cast<std::uint32_t>(header.UncompressedSize));
  platform::WriteLittleEndian32(bytes, CompressedSizeAt,
                                static_cast<std::uint32_t>(header.CompressedSize));
  platform::WriteLittleEndian32(bytes, FileDateAt, header.FileDate);
  PutString(bytes, VersionAt, header.Version);
  PutString(bytes, SignatureAt, header.Signature);
  return bytes;
}

TLZHeader DecodeLZHeader(std::span<const std::uint8_t, LZHeaderSize> bytes) {
  TLZHeader header;
  header.FileName = GetString<12>(bytes, FileNameAt);
  header.UncompressedSize =
      static_cast<std::int32_t>(platform::ReadLittleEndian32(bytes, UncompressedSizeAt));
  header.CompressedSize =
      static_cast<std::int32_t>(platform::ReadLittleEndian32(bytes, CompressedSizeAt));
  header.FileDate = platform::ReadLittleEndian32(bytes, FileDateAt);
  header.Version = GetString<8>(bytes, VersionAt);
  header.Signature = GetString<8>(bytes, SignatureAt);
  return header;
}

// Byte 0 of the name is its length, so an archive must store a nonempty name.
bool IsLZArchiveHeader(const TLZHeader& header) {
  // The signature's bytes are compared whole, its length byte included.
  return header.FileName.Bytes()[0] != 0 && header.Signature == CountedString<8>(LZSignature);
}

}  // namespace lz
