/*
 * Maps Windows-style file names onto this system. Drive C: becomes a folder chosen from
 * TESSARY_DRIVE_C, then XDG_RUNTIME_DIR, then /tmp with the effective uid. DriveCFolder creates
 * that folder and checks it on every use. Any other drive letter fails with EInOutError, absolute
 * POSIX paths pass through unchanged, and other names have their separators turned into single
 * slashes.
 */
#include "platform/windows_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"

namespace platform {
namespace {

// Codes passed to EInOutError for a missing path and for a refused access.
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string ChosenDriveCFolder() {
  if (std::string folder = Environment("TESSARY_DRIVE_C"); !folder.empty()) return folder;
  if (std::string runtime = Environment("XDG_RUNTIME_DIR"); !runtime.empty()) {
    return runtime + "/tessary";
  }
  return "/tmp/tessary-" + std::to_string(geteuid());
}

bool IsSeparator(char c) {
  // The colon also splits, so a colon inside a name separates components just as a slash does.
  return c == '/' || c == '\\' || c == ':';
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

std::string JoinComponents(std::string_view name) {
  std::string joined;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end]))
      ++end;
    if (end > start) {
      if (!joined.empty()) joined += '/';
      joined.append(name.substr(start, end - start));
    }
    start = end + 1;
  }
  return joined;
}

}  // namespace

std::string DriveCFolder() {
  const std::string folder = ChosenDriveCFolder();
  // mkdir creates only the last level: a missing parent (ENOENT) becomes path-not-found and any
  // other failure access-denied. A folder that already exists goes on to the checks below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw EInOutError(errno == ENOENT ? PathNotFound : AccessDenied,
                      "Cannot create the drive C: folder " + folder + ": " + std::strerror(errno));
  }
  struct stat info {};
  // lstat, not stat, so a symbolic link at this name is seen and refused instead of being
  // followed.
  if (lstat(folder.c_str(), &info) != 0) {
    throw EInOutError(PathNotFound, "Drive C: folder " + folder + ": " + std::strerror(errno));
  }
  if (S_ISLNK(info.st_mode)) {
    throw EInOutError(AccessDenied, "Drive C: folder " + folder + " is a symlink; refused");
  }
  if (!S_ISDIR(info.st_mode)) {
    throw EInOutError(PathNotFound, "Drive C: folder " + folder + " is not a folder");
  }
  // A folder owned by another user, as can happen under a shared /tmp, is refused.
  if (info.st_uid != geteuid()) {
    throw EInOutError(AccessDenied,
                      "Drive C: folder " + folder + " belongs to another user; refused");
  }
  return folder;
}

std::string LocalPath(std::string_view windowsName) {
  if (windowsName.starts_with('/')) return std::string(windowsName);
  // Without a drive letter the name stays relative, so data\x.bin becomes data/x.bin.
  if (!HasDrive(windowsName)) return JoinComponents(windowsName);
  if (std::toupper(static_cast<unsigned char>(windowsName[0])) != 'C') {
    throw EInOutError(PathNotFound, "No drive " + std::string(windowsName.substr(0, 2)) +
                                        " on this system: " + std::string(windowsName));
  }
  const std::string rest = JoinComponents(windowsName.substr(2));
  const std::string folder = DriveCFolder();
  return rest.empty() ? folder : folder + "/" + rest;
}

}  // namespace platform
