#include "tools/tessary-modem-sim/tty_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/exceptions.h"

namespace tessary_modem_sim {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw platform::Exception(what + ": " + std::strerror(errno));
}

std::string LinkTarget(const std::string& path) {
  std::error_code error;
  return std::filesystem::read_symlink(path, error).string();
}

// What stands at path must be nothing or a stale symlink; that is then removed.
void ClearWayFor(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return;
    Fail("cannot look at " + path);
  }
  if (!S_ISLNK(link.st_mode)) {
    throw platform::Exception(path + " exists and is not a symlink; it is left alone");
  }
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0 && S_ISCHR(target.st_mode)) {
    throw platform::Exception(path + " leads to " + LinkTarget(path) +
                              ", a terminal in use, likely another simulator's; stop that one,"
                              " or remove the link if it is stale");
  }
  if (::unlink(path.c_str()) != 0) Fail("cannot replace the link " + path);
}

}  // namespace

TtyLink::TtyLink(std::string path, std::string tty) : path_(std::move(path)), tty_(std::move(tty)) {
  ClearWayFor(path_);
  // Fails when another simulator has made the link meanwhile, rather than taking it over.
  if (::symlink(tty_.c_str(), path_.c_str()) != 0) Fail("cannot make the link " + path_);
}

TtyLink::~TtyLink() {
  if (LinkTarget(path_) == tty_) ::unlink(path_.c_str());
}

}  // namespace tessary_modem_sim
