#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "sim/modem_options.h"

namespace tessary_modem_sim {

// The command line of tessary-modem-sim.
struct SimOptions {
  sim::ModemOptions modem;
  std::optional<std::string> link;     // a symlink to the pseudo-terminal, made and removed
  std::optional<std::string> capture;  // the HEX bytes of every programming session
  std::optional<std::string> log;      // every command line received
  std::uint32_t baud = 115200;         // the line rate the modem reads at; 0: as fast as it comes
};

// Declares the options on cli; parsing it fills options. A value out of range, or a text the
// modem's code page cannot carry, is a parse error naming its option.
void DeclareSimOptions(CLI::App& cli, SimOptions& options);

}  // namespace tessary_modem_sim
