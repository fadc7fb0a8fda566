#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_identity.h"

namespace lz_tool {

// How far this process has read a file: the offset of the descriptor it has open on it. The
// codec reports the blocks it writes while it expands, but what a user waits for is the
// input, whose size the file itself gives and no header can misstate.
class InputPosition {
 public:
  explicit InputPosition(const std::string& fileName) : identity_(platform::IdentityOf(fileName)) {}

  // Nothing when no descriptor of this process is open on the file.
  std::optional<std::int64_t> Current() const;

 private:
  std::optional<platform::FileIdentity> identity_;
};

}  // namespace lz_tool
