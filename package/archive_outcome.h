#pragma once

namespace package {

// How taking a pass's archive out of the program file, or expanding it, went. A failure has
// been logged with its code; the pass must not go on. PackageDamaged: the package cannot serve
// (a piece outside the file, a size that is not the archive's promise, no Intel HEX).
enum class ArchiveOutcome { Ready, ProgramFileUnreadable, PackageDamaged };

}  // namespace package
