/*
 * Reads and rewrites archive headers and looks up file facts the codec stores in them: size,
 * MS-DOS date and version text. ReadLZHeader is the only header reader here; GetStoredName and
 * RewriteStoredName open their own files and build on it.
 */
#include "lz/lz_file_info.h"

#include <array>
#include <utility>

#include "platform/checked.h"

namespace lz {

bool ReadLZHeader(platform::File& file, TLZHeader& header) {
  // The header always lies at offset 0; the caller's position is restored afterwards.
  const std::int64_t position = file.Position();
  file.Seek(0, platform::SeekOrigin::Begin);
  // Zero-filled, so a file shorter than 43 bytes still decodes, and the short count then fails the
  // test.
  std::array<std::uint8_t, LZHeaderSize> bytes{};
  const std::size_t got = file.Read(bytes);
  header = DecodeLZHeader(bytes);
  file.Seek(position, platform::SeekOrigin::Begin);
  // A short read fails even when the bytes present look like a header.
  return got == LZHeaderSize && IsLZArchiveHeader(header);
}

std::string GetStoredName(const std::string& fileName) {
  platform::File file = platform::File::OpenInput(fileName);
  TLZHeader header;
  return ReadLZHeader(file, header) ? header.FileName.Text() : fileName;
}

bool RewriteStoredName(const std::string& fileName, std::string_view storedName) {
  platform::File file = platform::File::OpenForUpdate(fileName);
  TLZHeader header;
  if (!ReadLZHeader(file, header)) return false;
  // Only the name changes; sizes, date, version and signature are written back as read.
  header.FileName = CountedString<12>(storedName);
  file.Seek(0, platform::SeekOrigin::Begin);
  file.Write(EncodeLZHeader(header));
  // The archive keeps the date the codec gave it, its content's.
  file.SetLastWriteDosDateTime(header.FileDate);
  file.Close();
  return true;
}

std::int32_t FileSizeByName(const std::string& fileName) {
  return platform::RangeChecked<std::int32_t>(platform::File::OpenInput(fileName).Size());
}

std::uint32_t FileDateByName(const std::string& fileName) {
  const std::optional<platform::File> file = platform::File::TryOpenInput(fileName);
  if (!file) return 0;
  return file->LastWriteDosDateTime().value_or(0xFFFFFFFF);
}

std::string GetVersionInfoString(const std::string& /*fileName*/, const std::string& /*key*/) {
  return {};
}

CountedString<8> GetFileVersionText(const std::string& fileName) {
  const std::string version = GetVersionInfoString(fileName, "FileVersion");
  // GetVersionInfoString always answers empty, so this gives "0".
  return CountedString<8>(version.empty() ? "0" : version);
}

}  // namespace lz
