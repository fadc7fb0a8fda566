#include "tools/tessary-pack/stripped_base.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/file_errors.h"

extern char** environ;

namespace tessary_pack {
namespace {

enum class Outcome { Done, NoTool };

// The tool writes through this descriptor, not the name: when an ending signal removes the
// file in the making, a tool still at work writes to nothing that anyone can see.
constexpr int OutputDescriptor = 3;

// Runs the tool with output open as OutputDescriptor and waits for it; its messages reach
// the user's standard error.
Outcome RunTool(const std::vector<std::string>& words, const std::string& output) {
  const int fd = ::open(output.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) platform::RaiseFileError(errno, platform::FileOperation::Open, output);
  std::vector<char*> argv;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fd, OutputDescriptor);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fd);
  if (spawned == ENOENT) return Outcome::NoTool;
  if (spawned != 0) {
    throw std::runtime_error("--base: cannot run " + words[0] + ": " + std::strerror(spawned));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("--base: lost " + words[0] + ": " + std::strerror(errno));
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("--base: " + words[0] + " failed on " + words.back() +
                             " (is it an executable of this machine?)");
  }
  return Outcome::Done;
}

}  // namespace

StrippedBase::StrippedBase(const std::string& base, const std::string& outFile,
                           const std::string& stripTool)
    : base_(base) {
  copy_.emplace(outFile);
  const std::string output = "/dev/fd/" + std::to_string(OutputDescriptor);
  if (RunTool({stripTool, "--strip-all", "-o", output, base}, copy_->Path()) == Outcome::NoTool) {
    copy_.reset();
  }
}

}  // namespace tessary_pack
