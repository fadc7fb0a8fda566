/*
 * Builds the ordered list of places to look for the base executable: beside this process's own
 * executable, the build-tree utility when this is the build-tree packager, then the installed and
 * packaged paths fixed at build time.
 */
#include "tools/tessary-pack/default_base.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_identity.h"

namespace tessary_pack {

std::vector<std::string> DefaultBaseCandidates() {
  std::vector<std::string> candidates;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // When /proc/self/exe cannot be read, neither this entry nor the build-tree one is added, and
  // only the installed paths remain.
  if (!error) candidates.push_back((self.parent_path() / "tessary-flash").string());
#ifdef TESSARY_BUILD_TREE_FLASH
  if (!error && platform::SameFile(self.string(), TESSARY_BUILD_TREE_PACK)) {
    candidates.push_back(TESSARY_BUILD_TREE_FLASH);
  }
#endif
  // An installed path already in the list is not added again.
  for (const char* installed : {TESSARY_INSTALLED_FLASH, TESSARY_PACKAGED_FLASH}) {
    if (std::find(candidates.begin(), candidates.end(), installed) == candidates.end())
      candidates.push_back(installed);
  }
  return candidates;
}

}  // namespace tessary_pack
