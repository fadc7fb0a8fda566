/*
 * Finds how far this process has read a file. It compares the file's identity with that of each
 * entry under /proc/self/fd, and for the first match reads the offset from the pos: line of that
 * descriptor's fdinfo entry.
 */
#include "tools/tessary-lz/input_position.h"

#include <filesystem>
#include <fstream>

namespace lz_tool {
namespace {

constexpr const char* Descriptors = "/proc/self/fd";
constexpr const char* DescriptorInfo = "/proc/self/fdinfo/";

// The "pos:" line of a descriptor's information.
std::optional<std::int64_t> ReadOffset(const std::string& infoFile) {
  std::ifstream info(infoFile);
  std::string key;
  std::int64_t value = 0;
  // The scan reads key and number pairs, and a value that does not parse as a number ends it.
  while (info >> key >> value) {
    if (key == "pos:") return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> InputPosition::Current() const {
  if (!identity_) return std::nullopt;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Descriptors, error)) {
    if (platform::IdentityOf(entry.path().string()) == identity_) {
      return ReadOffset(DescriptorInfo + entry.path().filename().string());
    }
  }
  return std::nullopt;
}

}  // namespace lz_tool
