#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tool_cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // the work itself failed
inline constexpr int ExitUsage = 2;    // the command line is wrong: nothing was done

// The project's version, as every program reports it.
std::string_view Version();

// A command-line mistake that CLI11 cannot see, found after parsing: a value out of range, a
// missing option that only some forms need. The message names the option.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs a program's command line: -h/--help prints cli's help and --version "PROGRAM VERSION"
// on out (status 0); otherwise work runs and returns the status. A usage mistake (CLI11's, or a
// UsageError from work) goes to err as "PROGRAM: message" and "Run 'PROGRAM --help' for more."
// with status 2; any other exception from work as "PROGRAM: message" with status 1. args are
// the words after the program name.
int Run(CLI::App& cli, std::span<const std::string> args, std::ostream& out, std::ostream& err,
        const std::function<int()>& work);

// The two lines of a usage mistake, for programs that parse on their own.
void ReportUsageError(std::string_view program, std::string_view message, std::ostream& err);

// Makes cli's help begin with the given usage lines ("Usage: PROGRAM ...", then "  or:  ..."
// lines), followed by the description, the options, the commands and the footer: the order
// that help2man and readers expect. Commands keep CLI11's own help.
void SetUsage(CLI::App& cli, std::string usage);

}  // namespace tool_cli
