/*
 * Reads the headers of a little-endian ELF image, 32- or 64-bit, at the start of a file to answer
 * three questions: where the image ends, whether it carries the utility's note, and whether it has
 * a symbol table. ReadElfTables checks the identification bytes and picks the field layout of the
 * class. It resolves extended counts and reads both header tables with every offset and size
 * checked against the file. Each public function starts from that result and gives false or
 * nothing when it fails. IsBareExecutable compares the image end with the file size.
 */
#include "package/executable_image.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/little_endian.h"

namespace package {
namespace {

constexpr std::uint8_t ElfClass32 = 1;
constexpr std::uint8_t ElfClass64 = 2;
constexpr std::uint8_t ElfLittleEndian = 1;
constexpr std::uint32_t SectionWithSymbols = 2;       // SHT_SYMTAB
constexpr std::uint32_t SectionWithoutFileSpace = 8;  // SHT_NOBITS
constexpr std::uint32_t SegmentOfNotes = 4;           // PT_NOTE
constexpr std::uint16_t ExtendedCount = 0xFFFF;       // PN_XNUM: the count is in section 0
// The count is capped before use; with entry sizes from 16-bit fields, count times size then stays
// below 2^36.
constexpr std::uint64_t MostTableEntries = 1 << 20;
constexpr std::uint64_t MostNotesSize = 1 << 20;

// Field offsets and sizes of the two ELF classes.
struct Layout {
  std::size_t headerSize;
  std::size_t phOff, shOff, phEntSize, phNum, shEntSize, shNum;  // in the file header
  std::size_t segOffset, segFileSize, segAlign;                  // in a program header
  std::size_t secType, secOffset, secSize, secInfo;              // in a section header
  std::size_t word;                                              // 4 or 8
};

// Each entry is a field offset from the ELF standard: for example, e_phoff lies at 28 in a 32-bit
// header and at 32 in a 64-bit one, and p_filesz at 16 and 32.
constexpr Layout Elf32{52, 28, 32, 42, 44, 46, 48, 4, 16, 28, 4, 16, 20, 28, 4};
constexpr Layout Elf64{64, 32, 40, 54, 56, 58, 60, 8, 32, 48, 4, 24, 32, 44, 8};

std::uint64_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size) {
  return size == 8 ? platform::ReadLittleEndian64(bytes, at)
                   : platform::ReadLittleEndian32(bytes, at);
}

// The end of a piece; a piece that reaches past what 64 bits count ends nowhere in a file.
std::uint64_t EndOf(std::uint64_t offset, std::uint64_t size) {
  // Saturates instead of wrapping: offset 0xFFFFFFFFFFFFFFF0 with size 0x20 gives UINT64_MAX.
  return size > UINT64_MAX - offset ? UINT64_MAX : offset + size;
}

// count entries of entrySize bytes at offset; nothing when they do not lie inside the file.
std::optional<std::vector<std::uint8_t>> ReadTable(platform::File& file, std::uint64_t offset,
                                                   std::uint64_t count, std::uint64_t entrySize,
                                                   std::uint64_t fileSize) {
  const std::uint64_t size = count * entrySize;
  // Because offset is checked against fileSize first, fileSize - offset cannot wrap; a short read
  // also gives nothing.
  if (count > MostTableEntries || offset > fileSize || size > fileSize - offset) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> table(size);
  file.Seek(static_cast<std::int64_t>(offset), platform::SeekOrigin::Begin);
  if (file.Read(table) != table.size()) return std::nullopt;
  return table;
}

// The section and program header tables of an ELF image, one entry after the other.
struct ElfTables {
  const Layout* layout = nullptr;
  std::uint64_t fileSize = 0;
  std::uint64_t tablesEnd = 0;  // of the file header and both tables
  std::vector<std::uint8_t> sections;
  std::uint64_t sectionCount = 0, sectionSize = 0;
  std::vector<std::uint8_t> segments;
  std::uint64_t segmentCount = 0, segmentSize = 0;

  std::size_t Section(std::uint64_t i) const { return static_cast<std::size_t>(i * sectionSize); }
  std::size_t Segment(std::uint64_t i) const { return static_cast<std::size_t>(i * segmentSize); }
};

// Nothing when the file does not begin with a little-endian ELF image whose tables can be read.
std::optional<ElfTables> ReadElfTables(platform::File& file) {
  ElfTables tables;
  tables.fileSize = static_cast<std::uint64_t>(file.Size());
  std::vector<std::uint8_t> header(Elf64.headerSize);
  file.Seek(0, platform::SeekOrigin::Begin);
  // Bytes 0 to 3 are the ELF magic and byte 5 the data encoding; byte 4, the class, then picks the
  // layout, and any value but 1 or 2 is refused.
  const std::size_t got = file.Read(header);
  if (got < 6 || header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
      header[5] != ElfLittleEndian) {
    return std::nullopt;
  }
  tables.layout = header[4] == ElfClass64 ? &Elf64 : header[4] == ElfClass32 ? &Elf32 : nullptr;
  const Layout* layout = tables.layout;
  if (!layout || got < layout->headerSize) return std::nullopt;
  const std::uint64_t phOff = Word(header, layout->phOff, layout->word);
  const std::uint64_t shOff = Word(header, layout->shOff, layout->word);
  tables.segmentSize = platform::ReadLittleEndian16(header, layout->phEntSize);
  tables.sectionSize = platform::ReadLittleEndian16(header, layout->shEntSize);
  tables.segmentCount = platform::ReadLittleEndian16(header, layout->phNum);
  tables.sectionCount = platform::ReadLittleEndian16(header, layout->shNum);

  tables.tablesEnd = layout->headerSize;
  if (shOff != 0) {
    // Very large counts live in the first section header.
    const auto first = ReadTable(file, shOff, 1, tables.sectionSize, tables.fileSize);
    // The entry size must reach the end of sh_info, the last section field read, so reading the
    // type, offset and size of every entry stays inside the table.
    if (!first || tables.sectionSize < layout->secInfo + 4) return std::nullopt;
    // With extended numbering, e_shnum is 0 and the count is sh_size of section 0; an e_phnum of
    // 0xFFFF likewise defers to sh_info of section 0.
    if (tables.sectionCount == 0) tables.sectionCount = Word(*first, layout->secSize, layout->word);
    if (tables.segmentCount == ExtendedCount) {
      tables.segmentCount = platform::ReadLittleEndian32(*first, layout->secInfo);
    }
    auto sections =
        ReadTable(file, shOff, tables.sectionCount, tables.sectionSize, tables.fileSize);
    if (!sections) return std::nullopt;
    tables.sections = std::move(*sections);
    // tablesEnd grows to the end of each table read, so the image end covers the tables even when
    // no section or segment does.
    tables.tablesEnd = std::max(tables.tablesEnd, shOff + tables.sections.size());
  } else {
    tables.sectionCount = 0;
  }
  if (phOff != 0 && tables.segmentCount != 0) {
    // p_align is the last program header field read, so every entry must reach its end.
    if (tables.segmentSize < layout->segAlign + layout->word) return std::nullopt;
    auto segments =
        ReadTable(file, phOff, tables.segmentCount, tables.segmentSize, tables.fileSize);
    if (!segments) return std::nullopt;
    tables.segments = std::move(*segments);
    tables.tablesEnd = std::max(tables.tablesEnd, phOff + tables.segments.size());
  } else {
    tables.segmentCount = 0;
  }
  return tables;
}

std::uint32_t SectionType(const ElfTables& tables, std::uint64_t i) {
  return platform::ReadLittleEndian32(tables.sections, tables.Section(i) + tables.layout->secType);
}

std::uint32_t SegmentType(const ElfTables& tables, std::uint64_t i) {
  return platform::ReadLittleEndian32(tables.segments, tables.Segment(i));
}

std::uint64_t SegmentWord(const ElfTables& tables, std::uint64_t i, std::size_t field) {
  return Word(tables.segments, tables.Segment(i) + field, tables.layout->word);
}

std::uint64_t Padded(std::uint64_t size, std::uint64_t alignment) {
  // Rounds up to a multiple: size 5 at alignment 4 gives 8. Callers pass only 4 or 8.
  return (size + alignment - 1) / alignment * alignment;
}

// Whether the notes of one note segment hold the utility's note.
bool HoldsUtilityNote(const std::vector<std::uint8_t>& notes, std::uint64_t alignment) {
  const std::string_view name(UtilityNoteName, sizeof UtilityNoteName);
  const std::string_view description(UtilityNoteDescription, sizeof UtilityNoteDescription);
  // Each record is a 12-byte head of name size, description size and type, followed by the name
  // and the description, each padded. For example, name size 4 and description size 20 at
  // alignment 4 put the description at at+16 and the next record at at+36.
  for (std::uint64_t at = 0; at + 12 <= notes.size();) {
    const std::uint32_t nameSize = platform::ReadLittleEndian32(notes, at);
    const std::uint32_t descriptionSize = platform::ReadLittleEndian32(notes, at + 4);
    const std::uint32_t type = platform::ReadLittleEndian32(notes, at + 8);
    const std::uint64_t nameAt = at + 12;
    const std::uint64_t descriptionAt = nameAt + Padded(nameSize, alignment);
    const std::uint64_t next = descriptionAt + Padded(descriptionSize, alignment);
    // A record running past the segment ends the walk with false, so the text views below never
    // reach beyond the buffer.
    if (next > notes.size()) return false;
    const auto text = [&](std::uint64_t from, std::uint32_t size) {
      return std::string_view(reinterpret_cast<const char*>(notes.data()) + from, size);
    };
    // Both sizes must equal exactly what sizeof gives for the expected name and description, since
    // string_view comparison includes the length.
    if (type == UtilityNoteType && text(nameAt, nameSize) == name &&
        text(descriptionAt, descriptionSize) == description) {
      return true;
    }
    at = next;
  }
  return false;
}

}  // namespace

std::optional<std::int64_t> ExecutableImageEnd(platform::File& file) {
  const std::optional<ElfTables> tables = ReadElfTables(file);
  if (!tables) return std::nullopt;
  const Layout& layout = *tables->layout;
  // The end is the furthest point reached by the tables, any section that takes file space, or any
  // segment; it may lie beyond the file's size.
  std::uint64_t end = tables->tablesEnd;
  for (std::uint64_t i = 0; i < tables->sectionCount; ++i) {
    // SHT_NOBITS sections state a size but take no bytes of the file, so counting them would push
    // the end past the image.
    if (SectionType(*tables, i) == SectionWithoutFileSpace) continue;
    const std::size_t at = tables->Section(i);
    end = std::max(end, EndOf(Word(tables->sections, at + layout.secOffset, layout.word),
                              Word(tables->sections, at + layout.secSize, layout.word)));
  }
  for (std::uint64_t i = 0; i < tables->segmentCount; ++i) {
    end = std::max(end, EndOf(SegmentWord(*tables, i, layout.segOffset),
                              SegmentWord(*tables, i, layout.segFileSize)));
  }
  return static_cast<std::int64_t>(std::min<std::uint64_t>(end, INT64_MAX));
}

bool IsBareExecutable(const std::string& path) {
  try {
    std::optional<platform::File> file = platform::File::TryOpenInput(path);
    if (!file) return false;
    const std::optional<std::int64_t> end = ExecutableImageEnd(*file);
    // True when nothing follows the image. For example, an image ending at 40000 in a 52000-byte
    // file leaves 12000 bytes, so the result is false. A file that is not an ELF image also gives
    // false.
    return end && *end >= file->Size();
  } catch (const platform::Exception&) {
    return false;  // unreadable: the package's own checks report it
  }
}

bool CarriesUtilityNote(platform::File& file) {
  const std::optional<ElfTables> tables = ReadElfTables(file);
  if (!tables) return false;
  for (std::uint64_t i = 0; i < tables->segmentCount; ++i) {
    if (SegmentType(*tables, i) != SegmentOfNotes) continue;
    const std::uint64_t size = SegmentWord(*tables, i, tables->layout->segFileSize);
    // Only a p_align of exactly 8 selects 8-byte padding; 0, 1, 16 or any other value falls back
    // to 4.
    const std::uint64_t alignment = SegmentWord(*tables, i, tables->layout->segAlign) == 8 ? 8 : 4;
    if (size > MostNotesSize) continue;
    // The whole segment is read as one entry of its own size, so the table bounds checks keep it
    // inside the file.
    const auto notes = ReadTable(file, SegmentWord(*tables, i, tables->layout->segOffset), 1, size,
                                 tables->fileSize);
    if (notes && HoldsUtilityNote(*notes, alignment)) return true;
  }
  return false;
}

bool CarriesSymbols(platform::File& file) {
  const std::optional<ElfTables> tables = ReadElfTables(file);
  if (!tables) return false;
  for (std::uint64_t i = 0; i < tables->sectionCount; ++i) {
    if (SectionType(*tables, i) == SectionWithSymbols) return true;
  }
  return false;
}

}  // namespace package
