#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace tessary_pack {

// What the packager finds outside its command line.
struct PackEnvironment {
  std::vector<std::string> baseCandidates;  // where the base lies without --base, in order
  std::string stripTool = "strip";          // found on PATH
};

// The whole tool: args without the program name. Messages and warnings go to err; --help,
// --version, --show, --list-countries and what was written to out. Returns the exit status.
int RunPackCommand(std::span<const std::string> args, const PackEnvironment& environment,
                   std::ostream& out, std::ostream& err);

}  // namespace tessary_pack
