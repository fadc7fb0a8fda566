#pragma once

namespace platform {

// Whether standard error is a terminal, where a progress line can be redrawn in place.
bool StandardErrorIsTerminal();

// A reader that goes away (a closed pipe) makes writes fail instead of ending the program: a
// flash in progress must not die with the terminal or the script that followed it.
void IgnoreBrokenPipes();

}  // namespace platform
