#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A file as the system knows it, whatever name, symlink or ".." leads to it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

// Nothing when the name leads to no file.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// True when both names lead to one and the same file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform
