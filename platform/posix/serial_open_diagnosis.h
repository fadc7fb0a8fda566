#pragma once

#include <string>
#include <vector>

#include "platform/serial_open_error.h"

namespace platform {

// The folders where serial programs leave their LCK..name lock files.
std::vector<std::string> DefaultLockFolders();

// Finds out why opening device failed: a missing node, a lock file of a live process, a refused
// permission (with the group that may open it), exclusive use, or a file that is no terminal.
// fallbackError is what to report when the device turns out to open after all.
SerialOpenProblem DiagnoseSerialOpen(
    const std::string& device, const std::string& fallbackError,
    const std::vector<std::string>& lockFolders = DefaultLockFolders());

}  // namespace platform
