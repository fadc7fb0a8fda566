#pragma once

#include <array>
#include <cstdint>

#include "modem/modem_state.h"
#include "package/package_state.h"
#include "platform/ascii_protocol.h"
#include "platform/com_port.h"
#include "platform/event_loop.h"
#include "platform/widgets.h"
#include "text/event_log.h"

namespace modem {

// What the modem dialogue works on: the main window's controls and serial components and the
// program state, filled in by the window that owns them.
struct ModemContext {
  platform::EventLoop& loop;
  platform::ComPort& ApdComPort1;
  platform::AsciiProtocol& ApdProtocol1;
  text::EventLog& log;
  std::array<platform::Edit*, 5> edits;  // the port rows, index 1..4 for COM1..COM4
  std::array<platform::CheckBox*, 5> checkBoxes;
  platform::Gauge& Gauge1;
  const std::uint8_t& SelectedPort;
  PortFlags& ports;
  ModemState& state;
  const bool& DebugMode;
  const package::PackageInfo& PackageInfo;
  const package::PackageSettings& settings;
  const package::PassFiles& pass;
};

}  // namespace modem
