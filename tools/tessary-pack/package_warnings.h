#pragma once

#include <string>
#include <vector>

#include "package/package_state.h"

namespace tessary_pack {

// What the package will do that its maker most likely did not mean: refuse every modem, fail
// every model check, never flash its boot image, or leave the model codes given unused. One
// line each, naming the option that would mend it. hasBoot: the package carries a boot image.
std::vector<std::string> PackageWarnings(const package::PackageInfo& info, bool hasBoot);

}  // namespace tessary_pack
