/*
 * Builds the contexts that bind the firmware package and the modem dialogue to the main window's
 * controls and the program's state, then constructs RealOperations from them. MakeRealOperations
 * has the OperationsFactory signature that Program uses by default.
 */
#include "app/real_operations.h"

namespace app {
namespace {

package::PackageContext PackageContextOf(TForm1& form, ProgramState& state) {
  // The callbacks capture form by reference, so the package must not call them once the form is
  // gone.
  return package::PackageContext{
      .log = form.log,
      .DebugMode = state.step.DebugMode,
      .ProgramFileName = state.step.ProgramFileName,
      .state = state.package,
      .app = form.App(),
      .Label6 = form.Label6,
      .MediaPlayer1 = form.MediaPlayer1,
      .destroySearchWindow = [&form] { form.DestroySearchWindow(); },
      .closeMainWindow = [&form] { form.Close(); },
  };
}

modem::ModemContext ModemContextOf(TForm1& form, ProgramState& state) {
  // Index 0 of edits and checkBoxes is nullptr, so Edit1 and CheckBox1 sit at index 1, Edit2 at
  // index 2, and so on.
  return modem::ModemContext{
      .loop = form.App().Loop(),
      .ApdComPort1 = form.ApdComPort1,
      .ApdProtocol1 = form.ApdProtocol1,
      .log = form.log,
      .edits = {nullptr, &form.Edit1, &form.Edit2, &form.Edit3, &form.Edit4},
      .checkBoxes = {nullptr, &form.CheckBox1, &form.CheckBox2, &form.CheckBox3, &form.CheckBox4},
      .Gauge1 = form.Gauge1,
      .SelectedPort = form.SelectedPortRef(),
      .ports = form.PortFlagsRef(),
      .state = state.modem,
      .DebugMode = state.step.DebugMode,
      .PackageInfo = state.package.info,
      .settings = state.package.settings,
      .pass = state.package.pass,
  };
}

}  // namespace

RealOperations::RealOperations(TForm1& form, ProgramState& state)
    : package_(PackageContextOf(form, state)), modem_(ModemContextOf(form, state)) {}

// Returns the base-class pointer, so the caller can hold these operations the same way as any
// other UpgradeOperations.
std::unique_ptr<UpgradeOperations> MakeRealOperations(TForm1& form, ProgramState& state) {
  return std::make_unique<RealOperations>(form, state);
}

}  // namespace app
