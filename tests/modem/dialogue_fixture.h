/*
 * Provides a shared fixture that connects a modem dialogue to a simulated serial line, so tests
 * can call one dialogue step at a time and then read what it logged and changed. Members are built
 * in declaration order: the virtual loop, the simulated ports, the port and the protocol over
 * them, the log writing into the memo, the rows and the state fields, and the dialogue last. Tests
 * set the plain fields, such as selectedPort_, before they call the dialogue, and read the memo
 * through Log().
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modem/modem_dialogue.h"
#include "package/package_state.h"
#include "platform/ascii_protocol.h"
#include "platform/com_port.h"
#include "platform/virtual/virtual_event_loop.h"
#include "platform/widgets.h"
#include "sim/simulated_ports.h"
#include "tests/support/time_constants.h"
#include "text/event_log.h"

namespace modem_test {

using testing_support::Tick;

// The window's part of the dialogue, without the window: virtual line, port, protocol, log,
// port rows and program state, all on one virtual clock.
class DialogueTest : public ::testing::Test {
 protected:
  DialogueTest() {
    settings_.ProductName = "Tessary 336";
    settings_.BootModel = "xx518200";
    settings_.MainModel = "xx518200";
  }

  modem::ModemContext Context() {
    // Slot 0 of both row arrays is null, so index n addresses the row of COMn: the context's
    // edits[2] is edits_[1], the COM2 row.
    return modem::ModemContext{
        .loop = loop_,
        .ApdComPort1 = port_,
        .ApdProtocol1 = protocol_,
        .log = log_,
        .edits = {nullptr, &edits_[0], &edits_[1], &edits_[2], &edits_[3]},
        .checkBoxes = {nullptr, &boxes_[0], &boxes_[1], &boxes_[2], &boxes_[3]},
        .Gauge1 = gauge_,
        .SelectedPort = selectedPort_,
        .ports = ports_,
        .state = state_,
        .DebugMode = debugMode_,
        .PackageInfo = packageInfo_,
        .settings = settings_,
        .pass = pass_,
    };
  }

  const std::vector<std::string>& Log() const { return memo_.Lines(); }
  void RunFor(std::int64_t micros) {
    // The predicate never holds, so the loop always runs to the deadline and dispatches every
    // timer and line event that falls due before it.
    loop_.RunUntil([] { return false; }, loop_.Now() + micros);
  }

  platform::VirtualEventLoop loop_;
  sim::SimulatedPorts com_{loop_};
  platform::ComPort port_{loop_, com_};
  platform::AsciiProtocol protocol_{loop_, port_};
  platform::Memo memo_{nullptr, "Memo1"};
  std::uint8_t languageIndex_ = 1;
  text::EventLog log_{memo_, nullptr, languageIndex_};
  std::array<platform::Edit, 4> edits_{
      platform::Edit{nullptr, "Edit1"}, platform::Edit{nullptr, "Edit2"},
      platform::Edit{nullptr, "Edit3"}, platform::Edit{nullptr, "Edit4"}};
  std::array<platform::CheckBox, 4> boxes_{
      platform::CheckBox{nullptr, "CheckBox1"}, platform::CheckBox{nullptr, "CheckBox2"},
      platform::CheckBox{nullptr, "CheckBox3"}, platform::CheckBox{nullptr, "CheckBox4"}};
  platform::Gauge gauge_{nullptr, "Gauge1"};
  std::uint8_t selectedPort_ = 1;
  modem::PortFlags ports_;
  modem::ModemState state_;
  bool debugMode_ = false;
  package::PackageInfo packageInfo_;
  package::PackageSettings settings_;
  package::PassFiles pass_;
  // Must stay the last member: Context() reads every member above it, and members are constructed
  // in declaration order.
  modem::ModemDialogue dialogue_{Context()};
};

}  // namespace modem_test
