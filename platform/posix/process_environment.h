#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

// This process's environment, by name.
std::map<std::string, std::string> ProcessEnvironment();

// The null-ended list of pointers into strings that posix_spawn and exec take; valid while the
// strings stay as they are.
std::vector<char*> ExecPointers(std::vector<std::string>& strings);

// A new, empty folder that only this user may enter, in the system's temporary folder, named
// prefix followed by six random characters. Throws std::runtime_error when none can be made.
std::string CreatePrivateFolder(const std::string& prefix);

}  // namespace platform
