/*
 * Decides whether a file ends in a firmware package and, if so, returns its size, decoded trailer
 * and piece positions. The trailer is read from the last TrailerSize bytes. TailOf turns its two
 * lengths into positions counted back from the end. Each piece is then recognised by its first
 * bytes: an LZ header for the archives, a RIFF WAVE header for the sound.
 */
#include "package/package_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "lz/lz_header.h"
#include "package/package_trailer.h"
#include "platform/exceptions.h"
#include "platform/files.h"

namespace package {
namespace {

template <std::size_t Size>
std::array<std::uint8_t, Size> ReadAt(platform::File& file, std::int64_t offset) {
  std::array<std::uint8_t, Size> bytes{};
  // Pieces are located from the end, so each read first converts to an absolute offset and seeks
  // there.
  file.Seek(offset, platform::SeekOrigin::Begin);
  file.Read(bytes);
  return bytes;
}

bool StartsWithArchive(platform::File& file, std::int64_t fileSize, const TailPiece& piece) {
  if (piece.length < static_cast<std::int64_t>(lz::LZHeaderSize)) return false;
  return lz::IsLZArchiveHeader(
      lz::DecodeLZHeader(ReadAt<lz::LZHeaderSize>(file, piece.OffsetIn(fileSize))));
}

bool StartsWithSound(platform::File& file, std::int64_t fileSize, const TailPiece& piece) {
  // Only the RIFF tag at 0 and the WAVE tag at 8 are compared; bytes 4..7 are not checked.
  const auto head = ReadAt<12>(file, piece.OffsetIn(fileSize));
  const auto tagAt = [&](std::size_t offset, std::string_view tag) {
    return std::equal(tag.begin(), tag.end(), head.begin() + offset);
  };
  return tagAt(0, "RIFF") && tagAt(8, "WAVE");
}

}  // namespace

std::optional<PackageFile> ReadPackageFile(const std::string& path) {
  platform::File file = platform::File::OpenInput(path);
  PackageFile package;
  package.fileSize = file.Size();
  // A file shorter than a trailer cannot hold one.
  if (package.fileSize < TrailerSize) return std::nullopt;
  try {
    package.info = DecodeTrailer(ReadAt<TrailerSize>(file, package.fileSize - TrailerSize));
  } catch (const platform::EIntOverflow&) {
    return std::nullopt;  // no trailer of ours has a length that large
  }
  package.tail = TailOf(package.info.BootLength, package.info.MainLength);
  const PackageTail& tail = package.tail;
  // The sound's distance adds trailer, main, boot and sound lengths, so it is checked before any
  // piece is read.
  if (!tail.sound.FitsIn(package.fileSize)) return std::nullopt;
  // A boot length of zero means the package has no boot archive, and that is accepted. The main
  // archive and the sound must always be present.
  const bool bootIsArchive =
      tail.boot.length == 0 || StartsWithArchive(file, package.fileSize, tail.boot);
  if (!bootIsArchive || !StartsWithArchive(file, package.fileSize, tail.main) ||
      !StartsWithSound(file, package.fileSize, tail.sound)) {
    return std::nullopt;
  }
  return package;
}

}  // namespace package
