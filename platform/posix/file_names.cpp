/*
 * Builds absolute, normalized path names and compares names ignoring ASCII case, reading the file
 * system only to get the working directory.
 */
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/file_errors.h"
#include "platform/files.h"

namespace platform {
namespace {

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr)
    RaiseFileError(errno, FileOperation::Inquire, ".");
  return buffer;
}

char FoldCase(char c) {
  // Only ASCII a to z are folded; every other byte, including UTF-8 sequences, must match exactly.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string ExpandFileName(const std::string& path) {
  const std::string absolute =
      !path.empty() && path[0] == '/' ? path : WorkingDirectory() + "/" + path;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= makes the loop visit the piece after the last slash, even when that piece is empty.
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(start, end - start);
    // A .. at the root is dropped, so "/../a" becomes "/a"; links are not resolved, so "a/link/.."
    // collapses by text alone.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts)
    result += "/" + part;
  // The root alone gives "/", and a trailing slash is kept, so "/x/y/" stays "/x/y/". An empty
  // path gives the working directory with no slash at the end, because that "/" was added here.
  if (result.empty() || (absolute.back() == '/' && !path.empty())) result += "/";
  return result;
}

bool SameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

}  // namespace platform
