#include "package/executable_image.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/exceptions.h"
#include "platform/little_endian.h"

namespace package {
namespace {

constexpr std::uint8_t ElfClass32 = 1;
constexpr std::uint8_t ElfClass64 = 2;
constexpr std::uint8_t ElfLittleEndian = 1;
constexpr std::uint32_t SectionWithoutFileSpace = 8;  // SHT_NOBITS
constexpr std::uint16_t ExtendedCount = 0xFFFF;       // PN_XNUM: the count is in section 0
constexpr std::uint64_t MostTableEntries = 1 << 20;

// Field offsets and sizes of the two ELF classes.
struct Layout {
  std::size_t headerSize;
  std::size_t phOff, shOff, phEntSize, phNum, shEntSize, shNum;  // in the file header
  std::size_t segOffset, segFileSize;                            // in a program header
  std::size_t secType, secOffset, secSize, secInfo;              // in a section header
  std::size_t word;                                              // 4 or 8
};

constexpr Layout Elf32{52, 28, 32, 42, 44, 46, 48, 4, 16, 4, 16, 20, 28, 4};
constexpr Layout Elf64{64, 32, 40, 54, 56, 58, 60, 8, 32, 4, 24, 32, 44, 8};

std::uint64_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size) {
  return size == 8 ? platform::ReadLittleEndian64(bytes, at)
                   : platform::ReadLittleEndian32(bytes, at);
}

// The end of a piece; a piece that reaches past what 64 bits count ends nowhere in a file.
std::uint64_t EndOf(std::uint64_t offset, std::uint64_t size) {
  return size > UINT64_MAX - offset ? UINT64_MAX : offset + size;
}

// count entries of entrySize bytes at offset; nothing when they do not lie inside the file.
std::optional<std::vector<std::uint8_t>> ReadTable(platform::File& file, std::uint64_t offset,
                                                   std::uint64_t count, std::uint64_t entrySize,
                                                   std::uint64_t fileSize) {
  const std::uint64_t size = count * entrySize;
  if (count > MostTableEntries || offset > fileSize || size > fileSize - offset) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> table(size);
  file.Seek(static_cast<std::int64_t>(offset), platform::SeekOrigin::Begin);
  if (file.Read(table) != table.size()) return std::nullopt;
  return table;
}

}  // namespace

std::optional<std::int64_t> ExecutableImageEnd(platform::File& file) {
  const auto fileSize = static_cast<std::uint64_t>(file.Size());
  std::vector<std::uint8_t> header(Elf64.headerSize);
  file.Seek(0, platform::SeekOrigin::Begin);
  const std::size_t got = file.Read(header);
  if (got < 6 || header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
      header[5] != ElfLittleEndian) {
    return std::nullopt;
  }
  const Layout* layout = header[4] == ElfClass64   ? &Elf64
                         : header[4] == ElfClass32 ? &Elf32
                                                   : nullptr;
  if (!layout || got < layout->headerSize) return std::nullopt;
  const std::uint64_t phOff = Word(header, layout->phOff, layout->word);
  const std::uint64_t shOff = Word(header, layout->shOff, layout->word);
  const std::uint64_t phEntSize = platform::ReadLittleEndian16(header, layout->phEntSize);
  const std::uint64_t shEntSize = platform::ReadLittleEndian16(header, layout->shEntSize);
  std::uint64_t phNum = platform::ReadLittleEndian16(header, layout->phNum);
  std::uint64_t shNum = platform::ReadLittleEndian16(header, layout->shNum);

  std::uint64_t end = layout->headerSize;
  std::optional<std::vector<std::uint8_t>> sections;
  if (shOff != 0) {
    // Very large counts live in the first section header.
    const auto first = ReadTable(file, shOff, 1, shEntSize, fileSize);
    if (!first || shEntSize < layout->secInfo + 4) return std::nullopt;
    if (shNum == 0) shNum = Word(*first, layout->secSize, layout->word);
    if (phNum == ExtendedCount) phNum = platform::ReadLittleEndian32(*first, layout->secInfo);
    sections = ReadTable(file, shOff, shNum, shEntSize, fileSize);
    if (!sections) return std::nullopt;
    end = std::max(end, shOff + shNum * shEntSize);
    for (std::uint64_t i = 0; i < shNum; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * shEntSize);
      if (platform::ReadLittleEndian32(*sections, at + layout->secType) ==
          SectionWithoutFileSpace) {
        continue;
      }
      end = std::max(end, EndOf(Word(*sections, at + layout->secOffset, layout->word),
                                Word(*sections, at + layout->secSize, layout->word)));
    }
  }
  if (phOff != 0 && phNum != 0) {
    if (phEntSize < layout->segFileSize + layout->word) return std::nullopt;
    const auto segments = ReadTable(file, phOff, phNum, phEntSize, fileSize);
    if (!segments) return std::nullopt;
    end = std::max(end, phOff + phNum * phEntSize);
    for (std::uint64_t i = 0; i < phNum; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * phEntSize);
      end = std::max(end, EndOf(Word(*segments, at + layout->segOffset, layout->word),
                                Word(*segments, at + layout->segFileSize, layout->word)));
    }
  }
  return static_cast<std::int64_t>(std::min<std::uint64_t>(end, INT64_MAX));
}

bool IsBareExecutable(const std::string& path) {
  try {
    std::optional<platform::File> file = platform::File::TryOpenInput(path);
    if (!file) return false;
    const std::optional<std::int64_t> end = ExecutableImageEnd(*file);
    return end && *end >= file->Size();
  } catch (const platform::Exception&) {
    return false;  // unreadable: the package's own checks report it
  }
}

}  // namespace package
