/*
 * Works out why opening a serial device failed by probing it in a fixed order and filling a
 * SerialOpenProblem. stat first separates a missing or unreachable path. Lock files in each folder
 * are then checked for a live owner, under both the given name and the node it resolves to. After
 * that the node must be a character device, and a nonblocking open classifies errno, naming the
 * group that could open the device when permission is refused. When the device opens after all,
 * the caller's own message is reported.
 */
#include "platform/posix/serial_open_diagnosis.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace platform {
namespace {

// Lock files are named after the device without "/dev/", other slashes made underscores:
// LCK..ttyUSB0, LCK..pts_3. Both the name the program was given and the node it leads to count.
std::vector<std::string> LockFileNames(const std::string& device) {
  std::vector<std::string> names;
  const auto add = [&](std::string path) {
    // Example: /dev/pts/3 becomes pts/3, then pts_3, then LCK..pts_3; a name outside /dev/ only
    // has its slashes replaced.
    if (path.starts_with("/dev/")) path.erase(0, 5);
    std::replace(path.begin(), path.end(), '/', '_');
    path.insert(0, "LCK..");
    // A device given by its canonical name yields the same lock name twice, and it is kept only
    // once.
    if (std::find(names.begin(), names.end(), path) == names.end()) names.push_back(path);
  };
  add(device);
  std::error_code error;
  // A link such as a by-id name resolves to the node that other programs name their lock after. If
  // resolution fails, only the given name is tried.
  const std::filesystem::path node = std::filesystem::canonical(device, error);
  if (!error) add(node.string());
  return names;
}

std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The live process that a lock file names.
std::optional<std::string> LockHolder(const std::string& device,
                                      const std::vector<std::string>& lockFolders) {
  for (const std::string& folder : lockFolders) {
    for (const std::string& name : LockFileNames(device)) {
      std::ifstream lock(folder + "/" + name);
      long pid = 0;
      // Skips a missing, empty or non-numeric lock file, and one naming a pid of zero or below.
      if (!(lock >> pid) || pid <= 0) continue;
      if (pid == getpid()) return "this program";
      // Signal 0 only probes for the process. ESRCH means it is gone, while EPERM means it exists
      // under another user and so still counts as the holder.
      if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) continue;  // stale
      const std::string process = ProcessName(static_cast<pid_t>(pid));
      const std::string number = "process " + std::to_string(pid);
      // The name comes from /proc; when it cannot be read, only the number is reported.
      return process.empty() ? number : process + " (" + number + ")";
    }
  }
  return std::nullopt;
}

// The group whose members may read and write the device, when its mode lets them.
std::string GroupThatMayOpen(const struct stat& info) {
  // Both group read and write bits are required, since joining a group with only one of them would
  // not allow the open; otherwise no group is named.
  if ((info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return {};
  std::vector<char> buffer(4096);
  struct group entry {};
  struct group* found = nullptr;
  // When the lookup fails or the gid has no entry (also possible when the 4096-byte buffer is too
  // small), the numeric gid is reported instead.
  if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return std::to_string(info.st_gid);
  }
  return found->gr_name;
}

}  // namespace

std::vector<std::string> DefaultLockFolders() {
  return {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"};
}

SerialOpenProblem DiagnoseSerialOpen(const std::string& device, const std::string& fallbackError,
                                     const std::vector<std::string>& lockFolders) {
  SerialOpenProblem problem{.device = device};
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0) {
    const int error = errno;
    problem.fault = error == ENOENT || error == ENOTDIR ? SerialOpenFault::NoSuchDevice
                    : error == EACCES                   ? SerialOpenFault::PermissionDenied
                                                        : SerialOpenFault::Other;
    // Other stat errors, such as ELOOP, are reported as Other with the system's message.
    problem.systemError = std::strerror(error);
    return problem;
  }
  // Locks are checked before the file type and before any open, so Busy with its holder is
  // reported without touching the device.
  if (const std::optional<std::string> holder = LockHolder(device, lockFolders)) {
    problem.fault = SerialOpenFault::Busy;
    problem.lockHolder = *holder;
    return problem;
  }
  if (!S_ISCHR(info.st_mode)) {
    problem.fault = SerialOpenFault::NotATerminal;
    return problem;
  }
  // O_NONBLOCK keeps the open from waiting for a modem carrier, O_NOCTTY keeps the device from
  // becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    problem.systemError = std::strerror(error);
    // An errno not listed here leaves fault as it was initialised, so only the system message is
    // added.
    if (error == ENOENT || error == ENXIO || error == ENODEV) {
      problem.fault = SerialOpenFault::NoSuchDevice;
    } else if (error == EACCES || error == EPERM) {
      problem.fault = SerialOpenFault::PermissionDenied;
      problem.deviceGroup = GroupThatMayOpen(info);
    } else if (error == EBUSY) {
      problem.fault = SerialOpenFault::Busy;
    }
    return problem;
  }
  // The open succeeded this time, so the original failure cannot be classified. A terminal is
  // reported as Other with the caller's message, and anything else as NotATerminal.
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  problem.fault = terminal ? SerialOpenFault::Other : SerialOpenFault::NotATerminal;
  problem.systemError = fallbackError;
  return problem;
}

}  // namespace platform
