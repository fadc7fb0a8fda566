/*
 * Gives tests serial ports that hand out planted devices, and a Harness that runs the program on a
 * virtual event loop with fake operations. The Harness records the step at every timer tick and
 * runs the loop to quiet points.
 */
#include "app_harness.h"

#include "platform/exceptions.h"

namespace app::testing {

std::unique_ptr<platform::SerialDevice> TestSerialPorts::Open(std::uint8_t comNumber) {
  const auto it = planted.find(comNumber);
  // A device is moved out on open, so a second open of the same COM finds null and fails like a
  // missing port.
  if (it == planted.end() || !it->second) {
    throw platform::Exception("COM" + std::to_string(comNumber) + " does not exist");
  }
  return std::move(it->second);
}

namespace {

std::vector<std::string> CommandLine(std::vector<std::string> parameters) {
  parameters.insert(parameters.begin(), "/opt/tessary/tessary-flash");
  return parameters;
}

}  // namespace

Harness::Harness(Scenario scenario_, std::vector<std::string> parameters, ProgramLinks links)
    : scenario(std::move(scenario_)),
      program(loop, serialPorts, sound, CommandLine(std::move(parameters)), &mirror,
              std::move(links),
              [this](TForm1& form, ProgramState& state) {
                auto fake =
                    std::make_unique<FakeOperations>(form, state, loop, scenario, folder.Root());
                // The program owns the fake; the harness keeps only a raw pointer to it.
                operations = fake.get();
                return fake;
              }),
      user(loop, program.App()) {
  platform::Timer& timer = Form1().Timer1;
  // The step is recorded before the state machine runs on each tick.
  timer.OnTimer = [this, stepMachine = timer.OnTimer] {
    steps.push_back(State().step.CurrentStep);
    stepMachine();
  };
}

void Harness::Settle() {
  // Runs for at most 600 virtual seconds from now.
  loop.RunUntil([this] { return loop.Terminated(); }, loop.Now() + 600 * Second);
}

void Harness::RunUntilStep(std::uint16_t step) {
  // At least one new tick must pass, so a machine already at the step does not count.
  const std::size_t ticks = steps.size();
  loop.RunUntil([&] { return steps.size() > ticks && State().step.CurrentStep == step; },
                loop.Now() + 600 * Second);
}

void Harness::RunUpgrade() {
  Start();
  Settle();
  // Runs that never reach the choice, such as with no modem, end after the first settle.
  if (State().step.CurrentStep != StepNumber(Step::WaitForUser)) return;
  Form1().Button2.Click();
  Settle();
}

std::string Harness::Controls() {
  TForm1& form = Form1();
  const auto flag = [](bool on) { return on ? '1' : '0'; };
  std::string enabledBoxes;
  std::string tickedBoxes;
  for (std::uint8_t n = 1; n <= 4; ++n) {
    enabledBoxes += flag(form.PortCheckBox(n).Enabled());
    tickedBoxes += flag(form.PortCheckBox(n).Checked());
  }
  // Each box string holds one flag for each of COM1 to COM4, for example "boxes=1100".
  return std::string("quit=") + flag(form.Button1.Enabled()) +
         " flash=" + flag(form.Button2.Enabled()) + " startOver=" + flag(form.Button4.Enabled()) +
         " boxes=" + enabledBoxes + " ticked=" + tickedBoxes +
         " progress=" + flag(form.Label9.Visible()) + flag(form.Gauge1.Visible()) +
         " search=" + flag(form.Form2 != nullptr);
}

}  // namespace app::testing
