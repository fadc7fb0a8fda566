#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "package/package_state.h"

namespace tessary_pack {

// The command line of tessary-pack, as given (texts in UTF-8).
struct PackOptions {
  std::optional<std::string> show;  // --show FILE: print and do nothing else
  bool listCountries = false;
  std::string out;
  std::string mainHex;
  std::optional<std::string> bootHex;
  std::optional<std::string> sound;
  std::optional<std::string> base;
  std::string product;
  std::string bootModel;
  std::string mainModel;
  bool ignoreModel = false;
  std::string builtFor;
  std::string language = "en";
  std::vector<std::string> countries;
};

// Declares the options on cli; parsing it fills options.
void DeclarePackOptions(CLI::App& cli, PackOptions& options);

// Raises tool_cli::UsageError, naming the option, when the options given make none of the
// forms: --show or --list-countries alone, or a package with its required options.
void CheckPackForm(const CLI::App& cli, const PackOptions& options);

// The trailer the options describe, all but the lengths, texts in code page 1252. Raises
// tool_cli::UsageError naming the option at fault.
package::PackageInfo TrailerOf(const PackOptions& options);

}  // namespace tessary_pack
