#pragma once

#include <string>
#include <vector>

namespace tessary_pack {

// Where the base lies when --base is not given, most likely first: beside this packager (both
// installed in one folder), the utility built with this packager when it runs from its build
// tree, and where cmake --install or the Debian package installs the utility.
std::vector<std::string> DefaultBaseCandidates();

}  // namespace tessary_pack
