#pragma once

#include "app/main_window.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_serial_device.h"
#include "platform/qt/qt_view.h"
#include "platform/virtual/recorded_sound.h"

namespace platform {

// A program's main window, shown on the Qt view, with serial ports that lead nowhere. Needs a
// QApplication for its whole life.
struct MainWindowOnQt {
  MainWindowOnQt() { form1.Show(); }

  QtEventLoop loop;
  RecordedSound sound;
  Application app{loop, sound};
  app::ProgramState state;
  QtSerialPortFactory ports{
      loop, {"/nonexistent/1", "/nonexistent/2", "/nonexistent/3", "/nonexistent/4"}};
  app::TForm1 form1{app, state, ports, nullptr};
  QtView view{app, loop};
};

}  // namespace platform
