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

}  // namespace package
