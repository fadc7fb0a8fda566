/*
 * Starts the modem simulator. It parses the options, blocks the termination signals and receives
 * them through a signalfd. It then serves the modem on a pseudo-terminal until a signal comes or
 * the modem drops its line. Finally it prints the commands and programming sessions received.
 */
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/tool_cli.h"
#include "tools/tessary-modem-sim/pty_modem_server.h"
#include "tools/tessary-modem-sim/sim_options.h"

using tessary_modem_sim::PtyModemServer;

namespace {

// The signals that end the simulator, taken as events instead of by a handler.
int TerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&signals, signal);
  // The signals must be blocked for signalfd to report them; unblocked, their default action would
  // end the process first.
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

void Summarise(const PtyModemServer& server, PtyModemServer::End end) {
  const auto& modem = server.Modem();
  std::cout << "tessary-modem-sim: "
            << (end == PtyModemServer::End::LineDropped ? "dropped the line" : "stopped") << "; "
            << modem.Commands().size() << " commands, " << modem.Images().size()
            << " programming sessions";
  for (const auto& image : modem.Images()) {
    std::cout << "; " << image.hexBytes.size() << " bytes, " << image.goodRecords << " good and "
              << image.badRecords << " bad records" << (image.ended ? ", ended" : ", cut short");
  }
  std::cout << std::endl;
}

// Serves until a termination signal or a dropped line; returns the exit status.
int Serve(const tessary_modem_sim::SimOptions& options) {
  const int signals = TerminationSignals();
  // This failure comes before the server is made, so no terminal or link exists yet.
  if (signals < 0) throw std::runtime_error("cannot take termination signals");
  PtyModemServer server(options);
  std::cout << "tessary-modem-sim: serving on " << server.DevicePath()
            << (options.link ? " as " + *options.link : "") << std::endl;
  const PtyModemServer::End end = server.Run(signals);
  Summarise(server, end);
  close(signals);
  return tool_cli::ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  CLI::App cli{"", "tessary-modem-sim"};
  tessary_modem_sim::SimOptions options;
  tessary_modem_sim::DeclareSimOptions(cli, options);
  // Serve runs after parsing, and its result becomes the exit status.
  return tool_cli::Run(cli, args, std::cout, std::cerr, [&] { return Serve(options); });
}
