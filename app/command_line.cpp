/*
 * Takes the program path and the debug switch from the raw command words. DebugMode is only ever
 * set here.
 */
#include "app/command_line.h"

namespace app {

bool StartsWithDebugSwitch(const std::vector<std::string>& parameters) {
  return !parameters.empty() && (parameters[0] == "/ud" || parameters[0] == "/UD");
}

void ReadCommandLine(const std::vector<std::string>& words, StepState& state) {
  state.ProgramFileName = words.empty() ? std::string() : words[0];
  // Only the first word after the path is tested.
  if (!words.empty() && StartsWithDebugSwitch({words.begin() + 1, words.end()})) {
    state.DebugMode = true;
  }
}

}  // namespace app
