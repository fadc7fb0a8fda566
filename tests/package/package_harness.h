/*
 * Builds the widgets and state that the package operations reach, on the virtual backend, so a
 * test can run a FirmwarePackage and then inspect what it did. Package() wires the log, debug
 * flag, program file name, state, application, label, player and two window callbacks into a
 * PackageContext. Members are constructed in declaration order, so loop and sound exist before
 * app, form1 before its child widgets, and state before log, which takes the language index from
 * state.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/firmware_package.h"
#include "package/package_context.h"
#include "platform/application.h"
#include "platform/virtual/recorded_sound.h"
#include "platform/virtual/virtual_event_loop.h"
#include "platform/widgets.h"
#include "text/event_log.h"

namespace package_test {

// The parts of the program the package operations reach, built from the real widget model on
// the virtual backend.
struct PackageHarness {
  explicit PackageHarness(std::string programFile, bool soundDevice = true)
      : ProgramFileName(std::move(programFile)), sound(soundDevice) {
    label6.SetCaption("Modem Type Installed");
  }

  package::FirmwarePackage Package() {
    // Each call makes a new FirmwarePackage over the same members. The two window callbacks only
    // append a name to windowActions, so a test can check which window requests were made and in
    // what order.
    return package::FirmwarePackage(
        package::PackageContext{log, DebugMode, ProgramFileName, state, app, label6, player,
                                [this] { windowActions.push_back("DestroySearchWindow"); },
                                [this] { windowActions.push_back("CloseMainWindow"); }});
  }
  // These are the memo's lines, where the log was given to write.
  const std::vector<std::string>& Lines() const { return memo.Lines(); }

  bool DebugMode = false;
  std::string ProgramFileName;
  package::PackageState state;
  std::vector<std::string> windowActions;

  platform::VirtualEventLoop loop;
  platform::RecordedSound sound;
  platform::Application app{loop, sound};
  platform::Form form1{app, nullptr, "Form1"};
  platform::Memo memo{&form1, "Memo1"};
  platform::Label label6{&form1, "Label6"};
  platform::MediaPlayer player{&form1, "MediaPlayer1", sound};
  text::EventLog log{memo, nullptr, state.settings.LanguageIndex};
};

}  // namespace package_test
