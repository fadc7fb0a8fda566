#pragma once

#include <optional>
#include <string>

#include "platform/pending_file.h"

namespace tessary_pack {

// The base as a package carries it: a tessary-flash executable (stripped or not), without the
// package it may carry already, and without symbols and debug information, which strip(1),
// looked for on PATH, takes out. What a package needs of an unstripped build is a fraction of
// it. The copies are made beside the output and removed with this object.
class PreparedBase {
 public:
  // Raises std::runtime_error naming --base or --out when the base is no tessary-flash
  // executable, cannot be read, the strip tool fails on it, or no copy can be made beside
  // outFile.
  PreparedBase(const std::string& base, const std::string& outFile,
               const std::string& stripTool = "strip");

  const std::string& Path() const { return path_; }
  bool DroppedPackage() const { return bare_.has_value(); }
  bool Stripped() const { return stripped_.has_value(); }
  // No strip tool was found for a base with symbols.
  bool KeptSymbols() const { return keptSymbols_; }

 private:
  std::string path_;
  std::optional<platform::PendingFile> bare_;
  std::optional<platform::PendingFile> stripped_;
  bool keptSymbols_ = false;
};

}  // namespace tessary_pack
