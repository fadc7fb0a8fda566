#include "tools/tessary-pack/prepared_base.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "package/executable_image.h"
#include "platform/exceptions.h"
#include "platform/file_errors.h"
#include "platform/files.h"

extern char** environ;

namespace tessary_pack {
namespace {

enum class Outcome { Done, NoTool };

// The tool writes through this descriptor, not the name: when an ending signal removes the
// file in the making, a tool still at work writes to nothing that anyone can see.
constexpr int OutputDescriptor = 3;

// Runs the tool on the base with output open as OutputDescriptor and waits for it; its
// messages reach the user's standard error.
Outcome RunTool(const std::vector<std::string>& words, const std::string& output,
                const std::string& base) {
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
    throw std::runtime_error("--base: " + words[0] + " failed on " + base);
  }
  return Outcome::Done;
}

[[noreturn]] void Fail(const char* option, const std::string& message) {
  throw std::runtime_error(std::string(option) + ": " + message);
}

// The first length bytes of from, written over to.
void CopyStart(const std::string& from, std::int64_t length, const std::string& to) {
  platform::File in = platform::File::OpenInput(from);
  platform::File out = platform::File::OpenForUpdate(to);
  std::vector<std::uint8_t> block(65536);
  for (std::int64_t left = length; left > 0;) {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, block.size()));
    const std::size_t got = in.Read(std::span(block).first(wanted));
    if (got == 0) platform::RaiseFileError(platform::ErrorReadBeyondEnd, from);
    out.Write(std::span(block).first(got));
    left -= static_cast<std::int64_t>(got);
  }
  out.Close();
}

}  // namespace

PreparedBase::PreparedBase(const std::string& base, const std::string& outFile,
                           const std::string& stripTool)
    : path_(base) {
  std::optional<std::int64_t> imageEnd;
  std::int64_t size = 0;
  bool symbols = false;
  try {
    platform::File file = platform::File::OpenInput(base);
    size = file.Size();
    imageEnd = package::ExecutableImageEnd(file);
    if (!imageEnd || !package::CarriesUtilityNote(file)) {
      Fail("--base", base + " is not a tessary-flash executable");
    }
    symbols = package::CarriesSymbols(file);
  } catch (const platform::EInOutError& error) {
    Fail("--base", error.NamingTheFile());
  }
  try {
    // What lies behind the image is a package of earlier: the new one takes its place.
    if (*imageEnd < size) {
      bare_.emplace(outFile);
      CopyStart(base, *imageEnd, bare_->Path());
      path_ = bare_->Path();
    }
    if (!symbols) return;
    stripped_.emplace(outFile);
    const std::string output = "/dev/fd/" + std::to_string(OutputDescriptor);
    if (RunTool({stripTool, "--strip-all", "-o", output, path_}, stripped_->Path(), base) ==
        Outcome::NoTool) {
      stripped_.reset();
      keptSymbols_ = true;
      return;
    }
    path_ = stripped_->Path();
  } catch (const platform::EInOutError& error) {
    if (error.Path() == base) Fail("--base", error.NamingTheFile());
    const bool inTheMaking = platform::IsPendingFileFor(error.Path(), outFile);
    Fail("--out", inTheMaking ? error.Message() + ": " + outFile : error.NamingTheFile());
  }
}

}  // namespace tessary_pack
