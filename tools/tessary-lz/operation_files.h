#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lz/lz_header.h"
#include "tools/tessary-lz/command_line.h"

namespace lz_tool {

// The files of one compress or expand, named as this system names them.
struct OperationFiles {
  std::string input;   // the file read: for expand, a missing IN's compressed name
  std::string output;  // the file to write; empty when an archive stores no name to expand to
  std::optional<lz::TLZHeader> header;  // the input's, when it is an archive
  std::int64_t inputSize = 0;
};

// Works out the files as the codec would for the command, with the names an archive stores
// converted from code page 1252. Raises what the codec raises for the same names: EInOutError
// for a missing input, and EVarkoLZCompress when an archive found under the compressed name
// holds another file (40006) or when an archive would expand onto itself (40004).
OperationFiles ResolveOperationFiles(const CommandLine& line);

}  // namespace lz_tool
