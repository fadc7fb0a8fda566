// tessary-flash: the flash utility on the real backends (Qt window, serial ports, ALSA sound),
// with a window, without one (--headless), or as one run per device (--headless --flash all).

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_options.h"
#include "app/exit_status.h"
#include "app/parallel_devices.h"
#include "app/parallel_run.h"
#include "app/program.h"
#include "app/run_record.h"
#include "app/window_icon.h"
#include "package/executable_image.h"
#include "platform/cli/tool_cli.h"
#include "platform/posix/alsa_sound_output.h"
#include "platform/posix/posix_child_processes.h"
#include "platform/posix/process_environment.h"
#include "platform/posix/process_streams.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_serial_device.h"
#include "platform/qt/qt_serial_ports.h"
#include "platform/qt/qt_stop_signals.h"
#include "platform/qt/qt_view.h"
#include "platform/serial_port_map.h"

namespace {

// The devices TESSARY_COM1..TESSARY_COM4 name.
platform::ComNames EnvironmentComNames() {
  platform::ComNames names;
  // Each of the ComCount slots is read from TESSARY_COM1, TESSARY_COM2 and so on; a variable that
  // is unset or set to an empty value leaves its slot empty.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string variable = "TESSARY_COM" + std::to_string(i + 1);
    const char* path = std::getenv(variable.c_str());
    if (path && *path) names[i] = path;
  }
  return names;
}

// The running program file itself, where the package lies.
std::string ProgramFile() {
  std::error_code error;
  // On Linux /proc/self/exe links to the running binary; if it cannot be read, the result is an
  // empty string rather than an exception.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

void ListPorts(const std::vector<platform::SerialDeviceInfo>& devices,
               const platform::ComMap& map) {
  std::cout << "Serial devices found:\n";
  if (devices.empty()) std::cout << "  (none)\n";
  for (const platform::SerialDeviceInfo& device : devices)
    std::cout << "  " << platform::DescribeDevice(device) << "\n";
  // Prints one line per COM slot, including slots that have no device, so the output always shows
  // all of COM1..COM4.
  std::cout << "A run would use:\n";
  for (std::size_t i = 0; i < map.size(); ++i)
    std::cout << "  " << platform::DescribeAssignment(i + 1, map[i]) << "\n";
}

void ListParallelDevices(const std::vector<app::ParallelDevice>& devices) {
  std::cout << "--flash all would flash:\n";
  if (devices.empty()) std::cout << "  (none)\n";
  for (const app::ParallelDevice& device : devices)
    std::cout << "  " << device.name << " = " << device.path << "\n";
}

// Unless the user chose a platform, Qt falls back to one without a screen instead of aborting
// when there is no display; the program then says so and ends.
bool ChoosesQtPlatform(const std::vector<std::string>& arguments) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // A non-empty QT_QPA_PLATFORM counts as a choice; an empty one does not.
  if (platform && *platform) return true;
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& word) {
    // Matches "-platform", "--platform" or "-platform=name" anywhere in the arguments, including
    // where it is the value of another option.
    return word == "-platform" || word == "--platform" || word.starts_with("-platform=");
  });
}
// The last entry in the platform list that main sets; reaching it means no display was found.
constexpr const char* HeadlessFallback = "offscreen";

// The name of the desktop entry, the window's class and the icon's: the same whatever the
// program file (a packaged utility) is called.
constexpr const char* DesktopName = "tessary-flash";

QIcon WindowIcon() {
  // Sizes in app::IconSizes above 64 are skipped for the window icon.
  constexpr int largestForAWindow = 64;
  QIcon icon;
  for (const int size : app::IconSizes) {
    if (size > largestForAWindow) continue;
    const std::vector<std::uint32_t> pixels = app::DrawWindowIcon(size);
    // The QImage only points into pixels; fromImage turns it into a pixmap while the vector is
    // still alive.
    icon.addPixmap(QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(pixels.data()), size, size, QImage::Format_ARGB32)));
  }
  return icon;
}

std::optional<app::RunRecord> OpenRecord(const app::CommandOptions& options) {
  try {
    // Without --log an empty file name is passed; if the record cannot be opened, the error is
    // reported under --log and the caller exits with wrong usage.
    return app::RunRecord(&std::cerr, options.logFile.value_or(""), options.quiet);
  } catch (const std::exception& error) {
    std::cerr << "tessary-flash: --log: " << error.what() << "\n";
    return std::nullopt;
  }
}

// --headless --flash all: this program once for each device, side by side.
int FlashAll(const app::CommandOptions& options, const std::vector<std::string>& arguments,
             const std::vector<app::ParallelDevice>& devices) {
  std::optional<app::RunRecord> record = OpenRecord(options);
  if (!record) return app::ExitWrongUsage;
  const std::string programFile = ProgramFile();
  // Every run would say the same.
  if (package::IsBareExecutable(programFile)) {
    record->MessageBox(app::NoPackageText);
    record->Outcome(app::ExitPackageCannotServe, "the package cannot serve");
    return app::ExitPackageCannotServe;
  }
  app::ParallelSetup setup;
  setup.programFile = programFile;
  setup.devices = devices;
  setup.environment = platform::ProcessEnvironment();
  // Debug is on when the option is parsed or when the raw arguments begin with the debug switch.
  setup.debug = options.debug || app::StartsWithDebugSwitch(arguments);
  // The log path is made absolute before it is handed to the runs.
  if (options.logFile) setup.logFile = std::filesystem::absolute(*options.logFile).string();
  try {
    // The runs share one private folder, created with this prefix; a failure here, or anywhere in
    // the run, ends in ExitUpgradeFailed.
    setup.workFolder = platform::CreatePrivateFolder("tessary-flash-all-");
    platform::PosixChildProcesses children;
    app::ParallelRun run(children, std::move(setup), std::cout, std::cerr, *record);
    // The exit status of the whole program is whatever ParallelRun combines from the runs.
    return run.Run();
  } catch (const std::exception& error) {
    record->Diagnostic(std::string("tessary-flash: ") + error.what());
    record->Outcome(app::ExitUpgradeFailed, "the runs could not be made");
    return app::ExitUpgradeFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: stop signals then reach the program only through its loop.
  platform::BlockStopSignals();
  platform::IgnoreBrokenPipes();
  // Taken before Qt removes its own options, so that none of them can move "/ud" into first place.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  app::CommandOptions options;
  try {
    // Parsing comes before Qt sees argv, so Qt's own options are not yet removed from the
    // arguments.
    options = app::ParseCommandOptions(arguments);
  } catch (const app::UsageError& error) {
    tool_cli::ReportUsageError("tessary-flash", error.what(), std::cerr);
    return app::ExitWrongUsage;
  }
  // --help and --version end the program before any serial device is enumerated.
  if (options.help) {
    std::cout << app::HelpText();
    return app::ExitSucceeded;
  }
  if (options.version) {
    std::cout << "tessary-flash " << tool_cli::Version() << "\n";
    return app::ExitSucceeded;
  }

  const std::vector<platform::SerialDeviceInfo> devices = platform::EnumerateSerialDevices();
  // With --flash all, --list-ports only prints the devices a parallel run would take; it flashes
  // nothing.
  if (options.flash && options.flash->all) {
    const std::vector<app::ParallelDevice> parallel =
        app::ParallelDevices(devices, options.ports, options.devices, EnvironmentComNames());
    if (!options.listPorts) return FlashAll(options, arguments, parallel);
    ListParallelDevices(parallel);
    return app::ExitSucceeded;
  }
  platform::ComMap comMap =
      platform::ResolveComPorts(devices, options.ports, EnvironmentComNames());
  // Example: with only COM2 named, COM1, COM3 and COM4 lose any automatic device and stay empty.
  if (options.onlyNamedPorts) {
    for (platform::ComAssignment& assignment : comMap) {
      if (assignment.source == platform::ComSource::Automatic) assignment = {};
    }
  }
  if (options.listPorts) {
    ListPorts(devices, comMap);
    return app::ExitSucceeded;
  }

  // The record is opened only after the listing paths have returned, so --list-ports never creates
  // a log file.
  std::optional<app::RunRecord> record = OpenRecord(options);
  if (!record) return app::ExitWrongUsage;

  // Without a window nothing needs a display: a core application is enough.
  QCoreApplication::setApplicationName(DesktopName);
  std::unique_ptr<QCoreApplication> qtApplication;
  if (options.headless) {
    qtApplication = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    const bool platformChosen = ChoosesQtPlatform(arguments);
    if (!platformChosen) {
      // Qt tries X11 first, then Wayland, then the offscreen platform; the variable has to be set
      // before QApplication reads it in its constructor.
      qputenv("QT_QPA_PLATFORM", QByteArray("xcb;wayland;") + HeadlessFallback);
    }
    qtApplication = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setDesktopFileName(DesktopName);
    QGuiApplication::setWindowIcon(WindowIcon());
    // Landing on the offscreen platform when the user chose none means neither X11 nor Wayland was
    // available.
    if (!platformChosen && QGuiApplication::platformName() == HeadlessFallback) {
      // What the window would have said first.
      if (package::IsBareExecutable(ProgramFile())) {
        record->MessageBox(app::NoPackageText);
        record->Outcome(app::ExitPackageCannotServe, "the package cannot serve");
        return app::ExitPackageCannotServe;
      }
      record->Diagnostic(
          "tessary-flash: no display to show the window on (set DISPLAY or WAYLAND_DISPLAY, "
          "or run with --headless); --help, --version and --list-ports need none.");
      record->Outcome(app::ExitWrongUsage, "no display");
      return app::ExitWrongUsage;
    }
  }

  platform::QtEventLoop loop;
  platform::QtStopSignals stopSignals(loop);
  platform::AlsaSoundOutput sound(loop);
  // A COM that was cleared or never resolved gets an empty path here.
  std::array<std::string, platform::ComCount> devicePaths;
  for (std::size_t i = 0; i < devicePaths.size(); ++i)
    devicePaths[i] = comMap[i].device;
  platform::QtSerialPortFactory serialPorts(loop, devicePaths);
  // Log lines written to logMirror pass through this buffer to standard output and to the record.
  app::EventLogMirror mirrorBuffer(std::cout, *record);
  std::ostream logMirror(&mirrorBuffer);
  // Runs get the program file first and then the original arguments, so the program's command line
  // can be rebuilt as it was given.
  std::vector<std::string> commandLine{ProgramFile()};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  app::ProgramLinks links{
      .record = &*record, .stopSignals = &stopSignals, .comMap = comMap, .debug = options.debug};
  if (options.headless) {
    // Without --flash the flash port is 0. Progress goes to standard error and is redrawn in place
    // only when standard error is a terminal.
    links.headless =
        app::HeadlessPlay{.flashPort = options.flash ? options.flash->com : std::uint8_t{0},
                          .progress = &std::cerr,
                          .progressInPlace = platform::StandardErrorIsTerminal()};
  }
  app::Program program(loop, serialPorts, sound, std::move(commandLine), &logMirror,
                       std::move(links));
  // The view is declared after program, so it is destroyed before the program it shows.
  std::optional<platform::QtView> view;
  if (!options.headless) view.emplace(program.App(), loop);
  return program.Run();
}
