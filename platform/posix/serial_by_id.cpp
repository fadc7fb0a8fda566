/*
 * Maps each device node reached through the links in a folder to a single link name, resolving
 * every entry and keeping the lexically smallest link when several lead to the same node.
 */
#include "platform/posix/serial_by_id.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::map<std::string, std::string> ReadByIdNames(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> names;
  std::error_code error;
  // The error-code overload yields no entries when the folder is missing or unreadable, so the map
  // is then empty instead of an exception being thrown.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::error_code entryError;
    const fs::path target = fs::canonical(entry.path(), entryError);
    if (entryError) continue;  // a link to a device that has gone
    const std::string link = entry.path().string();
    auto [it, added] = names.try_emplace(target.string(), link);
    if (!added && link < it->second) it->second = link;
  }
  return names;
}

}  // namespace platform
