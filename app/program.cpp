#include "app/program.h"

#include "package/executable_image.h"
#include "package/package_file.h"
#include "platform/exceptions.h"
#include "platform/windows_paths.h"

namespace app {

Program::Program(platform::EventLoop& loop, platform::SerialPortFactory& serialPorts,
                 platform::SoundOutput& sound, std::vector<std::string> commandLine,
                 std::ostream* logMirror, ProgramLinks links,
                 const OperationsFactory& makeOperations)
    : links_(std::move(links)),
      programFile_(commandLine.empty() ? std::string() : commandLine[0]),
      application_(loop, sound),
      comPorts_(serialPorts, links_.comMap, links_.record) {
  application_.SetTitle(ApplicationTitle);
  if (links_.record) {
    application_.OnMessageBox = [record = links_.record](const std::string& text) {
      record->MessageBox(text);
    };
  }
  // --debug is the switch given once for the whole run, as "/ud" is.
  state_.step.DebugMode = links_.debug;
  // As the first form it becomes the main form; its timer runs from here on.
  form1_ = std::make_unique<TForm1>(application_, state_, comPorts_, logMirror);
  operations_ = makeOperations(*form1_, state_);
  stepMachine_ = std::make_unique<StepMachine>(*form1_, state_, *operations_, outcome_,
                                               std::move(commandLine));
  portNotice_ = std::make_unique<PortNotice>(*form1_, comPorts_, links_.record);
  form1_->OnDiscoveryEnded = [this] { portNotice_->DiscoveryEnded(); };
  flashGuard_ = std::make_unique<FlashGuard>(*form1_, state_, *operations_, comPorts_,
                                             links_.record, links_.stopSignals);
  if (const std::optional<HeadlessPlay>& headless = links_.headless) {
    // A refused second instance has no guard to close.
    auto closeDown = [this] {
      if (flashGuard_) flashGuard_->CloseDown();
    };
    headlessUser_ = std::make_unique<HeadlessUser>(*form1_, *stepMachine_, outcome_, links_.record,
                                                   headless->flashPort, closeDown);
    if (headless->progress) {
      headlessProgress_ = std::make_unique<HeadlessProgress>(
          *form1_, state_, loop, *headless->progress, headless->progressInPlace);
    }
  }
}

Program::~Program() = default;

int Program::Run() {
  if (!HoldDriveC()) {
    outcome_.DriveCInUse();
  } else if (package::IsBareExecutable(programFile_)) {
    outcome_.PackageCannotServe();
    application_.MessageBox(NoPackageText, "", platform::MessageIcon::Error);
  } else {
    if (PackageDamaged()) outcome_.PackageCannotServe();
    if (links_.record) {
      for (std::size_t i = 0; i < links_.comMap.size(); ++i)
        links_.record->Detail(platform::DescribeAssignment(i + 1, links_.comMap[i]));
    }
    form1_->Show();
    application_.Run();
    // The rejection box ends the program with the port still open.
    form1_->ApdComPort1.SetOpen(false);
  }
  if (flashGuard_ && (flashGuard_->Interrupted() || StoppedShort())) outcome_.Interrupted();
  if (links_.record) links_.record->Outcome(outcome_.Status(), outcome_.Meaning());
  return outcome_.Status();
}

// A run without a window that a stop signal ended before its end: the work was not done.
bool Program::StoppedShort() const {
  return headlessUser_ && flashGuard_->StoppedBySignal() &&
         state_.step.CurrentStep != StepNumber(Step::End);
}

std::string DriveCInUseText(const std::string& folder) {
  return "Another Tessary flash utility is running with the temporary folder " + folder +
         ". Let it finish, or give each one a folder of its own with TESSARY_DRIVE_C.";
}

// The temporary files have fixed names, and step 0 deletes what it finds under them: a second
// instance on the same drive C: folder would delete the files of the first in the middle of
// its flash. The first keeps the folder; the second says so and ends before it touches a file
// or a port. Instances with folders of their own do not meet.
bool Program::HoldDriveC() {
  std::string folder;
  try {
    folder = platform::DriveCFolder();
  } catch (const platform::Exception&) {
    return true;  // a folder that cannot serve fails the first step that needs it, with its box
  }
  driveCLock_.emplace(folder);
  switch (driveCLock_->Outcome()) {
    case platform::FolderLock::State::Held:
      return true;
    case platform::FolderLock::State::HeldElsewhere:
      // The guard's clean-up on a close or a stop signal would delete the other instance's
      // files: a stop signal only ends the box.
      flashGuard_.reset();
      if (links_.stopSignals) {
        links_.stopSignals->OnSignal = [this](platform::StopSignal) {
          application_.Loop().Terminate();
        };
      }
      application_.MessageBox(DriveCInUseText(folder), "", platform::MessageIcon::Error);
      return false;
    case platform::FolderLock::State::Unavailable:
      break;
  }
  // A file system without locks must not stop the utility; the user is told what is missing.
  if (links_.record) {
    links_.record->Diagnostic("tessary-flash: cannot lock the drive C: folder (" +
                              driveCLock_->Reason() +
                              "); a second instance on it would not be kept out.");
  }
  return true;
}

// A tail that is no package (its trailer or its pieces are wrong) can serve no upgrade.
bool Program::PackageDamaged() const {
  try {
    return !package::ReadPackageFile(programFile_).has_value();
  } catch (const platform::Exception&) {
    return false;  // unreadable: every pass reports it as it fails
  }
}

}  // namespace app
