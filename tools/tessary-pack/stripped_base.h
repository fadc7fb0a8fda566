#pragma once

#include <optional>
#include <string>

#include "platform/pending_file.h"

namespace tessary_pack {

// A copy of the base without symbols and debug information, made by the strip tool (strip(1),
// looked for on PATH) beside the output and removed with this object: what a package needs of
// its base is a fraction of an unstripped build.
class StrippedBase {
 public:
  // When no strip tool is found, Path() is the base itself. Raises std::runtime_error when
  // the tool fails on the base.
  StrippedBase(const std::string& base, const std::string& outFile,
               const std::string& stripTool = "strip");

  const std::string& Path() const { return copy_ ? copy_->Path() : base_; }
  bool Stripped() const { return copy_.has_value(); }

 private:
  std::string base_;
  std::optional<platform::PendingFile> copy_;
};

}  // namespace tessary_pack
