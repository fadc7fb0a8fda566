/*
 * Tests, changes the permission bits of, and deletes directory entries, using lstat so that a
 * symbolic link is judged as itself rather than by its target. The C API would cut a name at a NUL
 * byte, so each function rejects such a name first.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {
namespace {

bool HasNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return !HasNul(path) && ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool SetFileAttributes(const std::string& path, int attributes) {
  struct stat info {};
  if (HasNul(path) || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Only owner bits are kept: read-only gives 0400, otherwise 0600, which drops any group and
  // other access.
  const mode_t mode = (attributes & AttributeReadOnly) != 0 ? 0400 : 0600;
  return ::fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DeleteFile(const std::string& path) {
  struct stat info {};
  if (HasNul(path) || ::lstat(path.c_str(), &info) != 0) return false;
  // Directories, devices and FIFOs are left alone; for a link, only the link is removed, not its
  // target.
  if (!S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

}  // namespace platform
