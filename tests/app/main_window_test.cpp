/*
 * Drives the main window through a Harness and checks what the user can see and do: which port
 * boxes stay ticked and when the flash button is enabled, what Escape, Quit and Exit do to the run
 * and the port, the modal About box, and the echo of modem lines to the log in debug mode. Each
 * case builds its own Harness. Some cases Start and Settle to reach the port choice after
 * discovery. Others turn Timer1 off and set the step state by hand to test one piece alone. A
 * ScriptedDevice planted on COM2 lets a test feed bytes into the window's port and see whether the
 * port is open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app_harness.h"
#include "scripted_device.h"

namespace app::testing {
namespace {

using testing::PrintTo;

// ticked is the expected state of boxes 1 to 4 as '1' or '0' in port order, so "0100" means only
// box 2 is ticked.
struct TickCase {
  std::string name;
  std::vector<std::uint8_t> clicks;  // boxes the user clicks at the choice, in order
  std::string ticked;
  bool flashEnabled;
};

class CheckBoxes : public ::testing::TestWithParam<TickCase> {};

TEST_P(CheckBoxes, KeepAtMostOneTickedAndFlashFollows) {
  const TickCase& c = GetParam();
  // Four modems give every box a device, and discovery runs before any click, which is why the row
  // with no clicks expects "0001".
  Harness h(Scenario{.modems = {1, 2, 3, 4}});
  h.Start();
  h.Settle();
  for (const std::uint8_t n : c.clicks)
    h.Form1().PortCheckBox(n).Click();
  std::string ticked;
  for (std::uint8_t n = 1; n <= 4; ++n)
    ticked += h.Form1().PortCheckBox(n).Checked() ? '1' : '0';
  EXPECT_EQ(ticked, c.ticked);
  EXPECT_EQ(h.Form1().Button2.Enabled(), c.flashEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, CheckBoxes,
    ::testing::Values(TickCase{"DiscoveryLeavesTheLastPortTicked", {}, "0001", true},
                      TickCase{"TickingOneUnticksTheOthers", {1}, "1000", true},
                      TickCase{"TickingInTurn", {1, 3}, "0010", true},
                      TickCase{"UntickingTheOnlyOne", {4}, "0000", false},
                      TickCase{"TickingAfterUnticking", {4, 2}, "0100", true}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return info.param.name; });

TEST(UpdateFlashButton, NeedsATickedBoxAndAStepAboveFour) {
  struct Case {
    std::uint16_t step;
    bool ticked;
    bool enabled;
  };
  // The cases sit on both sides of the threshold: step 4 stays disabled and step 5 enables. An
  // unticked box keeps the button off at any step, even 20.
  for (const Case c : {Case{0, true, false}, Case{4, true, false}, Case{5, true, true},
                       Case{20, true, true}, Case{20, false, false}, Case{99, false, false}}) {
    Harness h;
    // Writes the step straight into the state, so UpdateFlashButton is judged on this pair alone.
    h.State().step.CurrentStep = c.step;
    h.Form1().CheckBox3.SetChecked(c.ticked);
    h.Form1().UpdateFlashButton();
    EXPECT_EQ(h.Form1().Button2.Enabled(), c.enabled) << "step " << c.step;
  }
}

// Opens the window's port on COM2, where the test holds the far end of the line.
ScriptedDevice& OpenPortOnCom2(Harness& h) {
  // The harness's port factory hands this device out when COM2 is opened. The returned reference
  // stays valid because the device lives on the heap and planted now owns it.
  auto device = std::make_unique<ScriptedDevice>();
  ScriptedDevice& line = *device;
  h.serialPorts.planted[2] = std::move(device);
  h.Form1().ApdComPort1.SetComNumber(2);
  h.Form1().ApdComPort1.SetOpen(true);
  return line;
}

TEST(Escape, PressesQuitWhereQuitIsEnabled) {
  struct Case {
    std::string moment;
    bool ends;
  };
  // Escape at the port choice and at the end terminates the loop and closes the port; half a
  // second into the transfer it leaves the run going.
  for (const Case& c : {Case{"choice", true}, Case{"transfer", false}, Case{"end", true}}) {
    Harness h;
    OpenPortOnCom2(h);
    const auto pressEscape = [&h] { h.Form1().KeyPress(platform::Form::Key::Escape); };
    h.Operations().OnCall = [&](const std::string& call) {
      if (c.moment == "transfer" && call == "StartHexTransfer()") {
        // Schedules the key press for later instead of pressing it inside OnCall, so it lands
        // while the transfer is under way.
        h.user.At(h.loop.Now() + Second / 2, pressEscape);
      }
    };
    h.Start();
    h.Settle();
    if (c.moment == "choice") pressEscape();
    h.Form1().Button2.Click();
    h.Settle();
    if (c.moment == "end") pressEscape();

    EXPECT_EQ(h.loop.Terminated(), c.ends) << c.moment;
    if (c.ends) {
      EXPECT_FALSE(h.Form1().ApdComPort1.Open()) << c.moment;
    }
  }
}

TEST(EndingTheProgram, QuitClosesThePortExitLeavesItToTheEnd) {
  struct Case {
    std::string name;
    bool portOpenAfter;
  };
  for (const Case& c : {Case{"Quit", false}, Case{"Exit", true}}) {
    Harness h;
    // With the timer off no step runs, so only the click acts on the loop and the port.
    h.Form1().Timer1.SetEnabled(false);
    OpenPortOnCom2(h);
    if (c.name == "Quit") {
      h.Form1().Button1.Click();
    } else {
      h.Form1().File1.Click();
    }
    EXPECT_TRUE(h.loop.Terminated()) << c.name;
    EXPECT_EQ(h.Form1().ApdComPort1.Open(), c.portOpenAfter) << c.name;
  }
}

TEST(AboutBox, OpensModallyAndGoesWithOk) {
  Harness h;
  h.Form1().Timer1.SetEnabled(false);
  std::string caption;
  int pictureWidth = 0;
  int pictureHeight = 0;
  // Runs when a modal form appears: it records the caption and the icon's size, then answers OK so
  // the modal loop returns.
  h.user.WhenModal([&](platform::Form& box) {
    auto& about = dynamic_cast<TAboutBox&>(box);
    caption = about.Caption();
    pictureWidth = about.programIcon.PixelWidth();
    pictureHeight = about.programIcon.PixelHeight();
    platform::ScriptedUser::AnswerOk(box);
  });
  h.user.At(Second, [&] { h.Form1().About1.Click(); });
  // The predicate never holds, so the loop runs the full ten seconds of virtual time and both the
  // click at one second and the modal box happen inside it.
  h.loop.RunUntil([] { return false; }, 10 * Second);

  EXPECT_EQ(caption, "About");
  EXPECT_EQ(pictureWidth, 55);
  EXPECT_EQ(pictureHeight, 81);
  // After OK only the main window is left and the program has not ended.
  EXPECT_EQ(h.program.App().Forms().size(), 1u);
  EXPECT_FALSE(h.loop.Terminated());
}

struct EchoCase {
  std::string name;
  bool debugMode;
  std::string received;
  std::vector<std::string> log;
};

class DebugEcho : public ::testing::TestWithParam<EchoCase> {};

// Only "Prog HEX" and "Program was successful" are longer than four characters; "OK" and the empty
// lines between the "\r\n" pairs are not echoed.
const std::string Replies = "\r\nProg HEX\r\nOK\r\nProgram was successful\r\n";

// The modem's lines during a transfer go to the log but stay in the port's input, where the
// verdict wait after the transfer reads them.
TEST_P(DebugEcho, CopiesLinesOfMoreThanFourCharacters) {
  const EchoCase& c = GetParam();
  Harness h;
  TForm1& form = h.Form1();
  form.Timer1.SetEnabled(false);
  ScriptedDevice& line = OpenPortOnCom2(h);
  h.State().step.DebugMode = c.debugMode;
  // Adds a data trigger on carriage return and stores its handle in the state, so that each
  // delivered '\r' fires the echo.
  h.State().modem.EchoTriggerHandle = form.ApdComPort1.AddDataTrigger("\r", false);

  line.Deliver(c.received);
  h.loop.ProcessMessages(0);

  EXPECT_EQ(h.Log(), c.log);
  // The echo only peeks, so the whole delivered text is still in the input buffer.
  EXPECT_EQ(form.ApdComPort1.PeekInput(), c.received);
}

// In the ControlCharacters row, ESC, backspace, BEL and DEL are dropped and the printable rest is
// kept, so "\x1B[2JATY\bY14\x07\x7F" is logged as "[2JATYY14".
INSTANTIATE_TEST_SUITE_P(
    Modes, DebugEcho,
    ::testing::Values(EchoCase{"Debug", true, Replies, {"Prog HEX", "Program was successful"}},
                      EchoCase{"Normal", false, Replies, {}},
                      // Nothing from the line may steer the terminal that follows the log.
                      EchoCase{
                          "ControlCharacters", true, "\x1B[2JATY\bY14\x07\x7F\r", {"[2JATYY14"}}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return info.param.name; });

TEST(DebugEcho, EndsWithTheTransfer) {
  Harness h({}, {"/ud"});
  TForm1& form = h.Form1();
  form.Timer1.SetEnabled(false);
  ScriptedDevice& line = OpenPortOnCom2(h);
  h.State().step.DebugMode = true;
  h.State().modem.EchoTriggerHandle = form.ApdComPort1.AddDataTrigger("\r", false);
  // Pass 2 with protocol result 0 makes the window log the upload and move to step 70. The reply
  // delivered afterwards is not echoed, so the log holds that line alone.
  h.State().step.TransferPass = 2;

  form.ApdProtocol1.OnProtocolFinish(0);
  line.Deliver("\r\nProgram was successful\r\n");
  h.loop.ProcessMessages(0);

  EXPECT_EQ(h.Log(), (std::vector<std::string>{"Flash file upload sent successfully."}));
  EXPECT_EQ(h.State().step.CurrentStep, 70);
}

}  // namespace
}  // namespace app::testing
