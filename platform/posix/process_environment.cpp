/*
 * Helpers for starting processes: this process's environment read into a map, the null-terminated
 * char* arrays that exec-style calls take, and a private temporary folder.
 */
#include "platform/posix/process_environment.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace platform {

std::map<std::string, std::string> ProcessEnvironment() {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    // Entries without '=' are skipped, and a repeated name keeps its later value. The value is
    // everything after the first '=', so "A=b=c" maps A to "b=c".
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return environment;
}

std::vector<char*> ExecPointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  // The pointers point into the caller's strings, which must outlive them and must not be resized
  // meanwhile.
  for (std::string& s : strings)
    pointers.push_back(s.data());
  // The final null pointer ends the array, as exec and posix_spawn expect.
  pointers.push_back(nullptr);
  return pointers;
}

std::string CreatePrivateFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  // Falls back to /tmp when no temporary directory can be found.
  const std::filesystem::path folder = error ? std::filesystem::path("/tmp") : temporary;
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X characters in place and creates the folder with mode 0700, so the
  // pattern becomes the folder's name.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder like " + pattern + ": " + std::strerror(errno));
  }
  return pattern;
}

}  // namespace platform
