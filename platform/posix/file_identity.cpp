/*
 * Identifies a file by device and inode after following symbolic links, so two paths count as the
 * same file when both resolve to one object.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace platform {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return FileIdentity{info.st_dev, info.st_ino};
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  // If the first path cannot be stat'ed the answer is false, even when the second fails too.
  return first && first == IdentityOf(b);
}

}  // namespace platform
