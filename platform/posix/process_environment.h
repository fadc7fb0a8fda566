#pragma once

#include <map>
#include <string>

namespace platform {

// This process's environment, by name.
std::map<std::string, std::string> ProcessEnvironment();

// A new, empty folder that only this user may enter, in the system's temporary folder, named
// prefix followed by six random characters. Throws std::runtime_error when none can be made.
std::string CreatePrivateFolder(const std::string& prefix);

}  // namespace platform
