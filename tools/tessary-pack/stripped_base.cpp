#include "tools/tessary-pack/stripped_base.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace tessary_pack {
namespace {

enum class Outcome { Done, NoTool };

// Runs the tool and waits for it; its messages reach the user's standard error.
Outcome RunTool(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (spawned == ENOENT) return Outcome::NoTool;
  if (spawned != 0) {
    throw std::runtime_error("--base: cannot run " + words[0] + ": " + std::strerror(spawned));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      throw std::runtime_error("--base: lost " + words[0] + ": " + std::strerror(errno));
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
  if (RunTool({stripTool, "--strip-all", "-o", copy_->Path(), base}) == Outcome::NoTool) {
    copy_.reset();
  }
}

}  // namespace tessary_pack
