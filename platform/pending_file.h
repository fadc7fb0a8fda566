#pragma once

#include <string>

namespace platform {

// An output in the making. It is written under a fresh hidden name beside its target
// ("." + the target's name + ".partial-XXXXXX", so that the final rename stays on one file
// system) and takes the target's name only on Commit: until then the target stays as it was.
// A file not committed is removed on every way out: the destructor (also when an exception
// passes) and SIGINT, SIGTERM or SIGHUP, which then end the program as they would have
// anyway. A signal the program already handles or ignores is left to it.
class PendingFile {
 public:
  // Raises EInOutError when the target must not be replaced (RequireReplaceable) or its
  // folder takes no new file; the message names the target.
  explicit PendingFile(std::string target);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Path() const { return path_; }

  // Renames the file onto its target, checked once more; raises EInOutError when that fails.
  void Commit();

 private:
  std::string target_;
  std::string path_;
  int slot_ = -1;  // where a signal finds the name; -1 once committed or removed
};

// Whether path is a name PendingFile gives to a file in the making for target.
bool IsPendingFileFor(const std::string& path, const std::string& target);

// Raises EInOutError (access denied, the message naming path) when path names something an
// output must not replace: a folder, a device, a FIFO, a socket, or a read-only file.
void RequireReplaceable(const std::string& path);

}  // namespace platform
