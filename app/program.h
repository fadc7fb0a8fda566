#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/com_port_devices.h"
#include "app/flash_guard.h"
#include "app/headless_progress.h"
#include "app/headless_user.h"
#include "app/main_window.h"
#include "app/port_notice.h"
#include "app/program_state.h"
#include "app/real_operations.h"
#include "app/run_outcome.h"
#include "app/run_record.h"
#include "app/step_machine.h"
#include "app/upgrade_operations.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/folder_lock.h"
#include "platform/serial_device.h"
#include "platform/serial_port_map.h"
#include "platform/sound_output.h"
#include "platform/stop_signals.h"

namespace app {

inline constexpr const char* ApplicationTitle = "Orvell Tessary Flash Utility";
inline constexpr const char* NoPackageText =
    "This program carries no firmware package; build one with tessary-pack.";

// Makes the operations the step machine calls, working on this program's window and state.
using OperationsFactory =
    std::function<std::unique_ptr<UpgradeOperations>(TForm1& form, ProgramState& state)>;

// A run without a window, where the program plays the user's part.
struct HeadlessPlay {
  std::uint8_t flashPort = 0;        // COM n to flash; 0: the one discovery ticked
  std::ostream* progress = nullptr;  // where the transfer's progress goes
  bool progressInPlace = false;      // one line redrawn in place (a terminal)
};

// What a run is linked to outside its window; every link may be left out.
struct ProgramLinks {
  RunRecord* record = nullptr;  // standard error and the --log file
  platform::StopSignals* stopSignals = nullptr;
  platform::ComMap comMap = {};  // the devices behind COM1..COM4
  bool debug = false;            // --debug: debug mode as "/ud" gives it
  std::optional<HeadlessPlay> headless = std::nullopt;
};

// One run of the utility: the application object, the program's state and its main window,
// created once per run of main (and once per test).
class Program {
 public:
  // commandLine: word 0 is the program file's full path, then the parameters. Every log line
  // is also written to logMirror when it is given. Tests may put other operations in place of
  // the package and the modem dialogue.
  Program(platform::EventLoop& loop, platform::SerialPortFactory& serialPorts,
          platform::SoundOutput& sound, std::vector<std::string> commandLine,
          std::ostream* logMirror, ProgramLinks links = {},
          const OperationsFactory& makeOperations = MakeRealOperations);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Shows the main window and dispatches events until it is closed; returns the exit status.
  // A run whose drive C: folder another running instance holds says so instead, before any
  // file or port is touched; so does a program file that carries no package.
  int Run();

  platform::Application& App() { return application_; }
  ProgramState& State() { return state_; }
  TForm1& Form1() { return *form1_; }
  const RunOutcome& Outcome() const { return outcome_; }

 private:
  bool PackageDamaged() const;
  bool StoppedShort() const;
  bool HoldDriveC();

  ProgramLinks links_;
  std::string programFile_;
  platform::Application application_;
  ProgramState state_;
  RunOutcome outcome_;
  ComPortDevices comPorts_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<UpgradeOperations> operations_;
  std::unique_ptr<StepMachine> stepMachine_;
  std::unique_ptr<PortNotice> portNotice_;
  std::unique_ptr<FlashGuard> flashGuard_;
  std::unique_ptr<HeadlessUser> headlessUser_;
  std::unique_ptr<HeadlessProgress> headlessProgress_;
  std::optional<platform::FolderLock> driveCLock_;
};

// The box of a run refused because another instance holds its drive C: folder.
std::string DriveCInUseText(const std::string& folder);

}  // namespace app
