/*
 * Thin wrappers over two POSIX calls: a terminal test on standard error and ignoring SIGPIPE.
 */
#include "platform/posix/process_streams.h"

#include <signal.h>
#include <unistd.h>

namespace platform {

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

void IgnoreBrokenPipes() {
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
