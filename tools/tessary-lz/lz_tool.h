#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace lz_tool {

struct ToolStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool interactive;   // standard input is a terminal: overwrite questions can be asked
  bool showProgress;  // standard error is a terminal: a progress bar can be drawn on it
};

// Runs tessary-lz with the arguments after the program name; returns the exit status.
int RunTool(const std::vector<std::string>& arguments, const ToolStreams& streams);

}  // namespace lz_tool
