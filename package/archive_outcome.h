#pragma once

namespace package {

// How taking a pass's archive out of the program file, or expanding it, went. A failure has
// been logged with its code; the pass must not go on.
enum class ArchiveOutcome { Ready, IntegrityFailed };

}  // namespace package
