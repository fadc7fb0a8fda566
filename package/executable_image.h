#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

namespace package {

// Where the executable image at the start of a program file ends: the furthest byte of its ELF
// header, program and section header tables, segments and sections. Whatever lies behind it
// was appended (a firmware package). Nothing when the file does not begin with a little-endian
// ELF image whose tables can be read.
std::optional<std::int64_t> ExecutableImageEnd(platform::File& file);

// True for a readable executable that ends where its image ends: it carries no package. A
// package never passes for bare: it always adds the alert sound and the trailer behind the image.
bool IsBareExecutable(const std::string& path);

// The ELF note by which tessary-flash's image tells itself from any other executable. It lies
// in a loaded note segment, so that strip(1) keeps it. The names include their NUL.
inline constexpr char UtilityNoteName[] = "Tessary";
inline constexpr char UtilityNoteDescription[] = "tessary-flash";
inline constexpr std::uint32_t UtilityNoteType = 1;

// Whether the file's ELF image carries that note: it is a tessary-flash, stripped or not.
bool CarriesUtilityNote(platform::File& file);

// Whether the file's ELF image still has its symbol table: strip(1) has not been at it.
bool CarriesSymbols(platform::File& file);

}  // namespace package
