#pragma once

#include <optional>
#include <string_view>

#include "package/package_tail.h"
#include "platform/files.h"

namespace package {

// Failure codes logged after msgIntegrityFailed.
inline constexpr std::string_view ProgramFileUnreadable = "-1";
inline constexpr std::string_view PieceOutsideFile = "-2";
inline constexpr std::string_view SizeMismatch = "-3";
inline constexpr std::string_view NotIntelHex = "-4";

// What the expansion of an archive piece would give, judged as the expand steps judge their
// HEX file: the size the archive header promises, then Intel HEX. The piece is expanded in
// memory, block by block; nothing is written. Nothing when the image is fit, else its
// failure code. Raises EInOutError when the program file cannot be read.
std::optional<std::string_view> PackedImageFault(platform::File& program, const TailPiece& piece);

}  // namespace package
