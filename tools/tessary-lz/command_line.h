#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace lz_tool {

enum class Command { Compress, Expand, Info };

struct CommandLine {
  std::optional<Command> command;  // nothing when none was given
  std::string input;
  std::string output;  // empty: the codec's default name
  bool assumeYes = false;
};

// Declares tessary-lz's commands and options on cli; parsing it fills line. An unknown
// command is a parse error.
void DeclareCommandLine(CLI::App& cli, CommandLine& line);

}  // namespace lz_tool
