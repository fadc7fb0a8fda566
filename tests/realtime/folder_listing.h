#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace realtime {

// The names in a folder, sorted: what a program left there shows.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace realtime
