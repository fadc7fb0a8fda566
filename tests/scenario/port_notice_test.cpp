/*
 * Checks how a COM port that fails to open is reported. RefusingPorts wraps the simulated ports
 * and throws a permission error for COM1, and the fixture builds the Program on it with a COM map
 * that names COM1's and COM2's sources. A ScriptedUser reacts to log lines and samples the notice
 * label at discovery, at the prompt and during the transfer. Hints and standard error must carry
 * the mapping and the reason, while the log keeps only its usual lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/serial_open_error.h"
#include "platform/virtual/recorded_sound.h"
#include "platform/virtual/scripted_user.h"
#include "platform/virtual/virtual_event_loop.h"
#include "sim/simulated_ports.h"
#include "tests/scenario/upgrade_rig.h"
#include "tests/support/intel_hex_writer.h"
#include "tests/support/sample_data.h"

// What the window says of the devices behind COM1..COM4 beyond the specified rows and log.
namespace scenario {
namespace {

using Lines = std::vector<std::string>;

// The full reason, expected in COM1's hint and on standard error. The notice label shows a
// reworded form that ends with a period.
const std::string Refusal =
    "cannot open /dev/ttyUSB0: permission denied; to be allowed, join group dialout: sudo "
    "usermod -aG dialout $USER, then log in again";

// COM1's adapter refuses the user; COM2 holds a modem; COM3 and COM4 have no device.
class RefusingPorts : public platform::SerialPortFactory {
 public:
  explicit RefusingPorts(sim::SimulatedPorts& ports) : ports_(ports) {}
  // COM1 throws before the simulated ports are consulted. Other numbers pass through, and only
  // COM2 has a modem.
  std::unique_ptr<platform::SerialDevice> Open(std::uint8_t comNumber) override {
    if (comNumber == 1) {
      throw platform::SerialOpenError({.fault = platform::SerialOpenFault::PermissionDenied,
                                       .device = "/dev/ttyUSB0",
                                       .deviceGroup = "dialout"});
    }
    return ports_.Open(comNumber);
  }

 private:
  sim::SimulatedPorts& ports_;
};

// Entries are indexed from 0: entry 0 is COM1 and entry 1 is COM2, as the hints show. COM3 and
// COM4 have no entry and show "(none)".
platform::ComMap Mapping() {
  platform::ComMap map;
  map[0] = {platform::ComSource::Option, "/dev/ttyUSB0"};
  map[1] = {platform::ComSource::Environment, "/tmp/com2"};
  return map;
}

class PortNotice : public ::testing::Test {
 protected:
  // Members are built in declaration order, so loop_, ports_, refusing_ and record_ exist before
  // program_ takes them, even though the list names only utility_, program_ and user_.
  PortNotice()
      : utility_(
            {.mainHex = testing_support::IntelHex(testing_support::RandomBytes(2000, 3), 0x10000),
             .trailerOptions = {"--product", "Tessary 336", "--main-model", "xx518200", "--country",
                                "0"}}),
        program_(loop_, refusing_, sound_, {utility_.File()}, &mirror_,
                 {.record = &record_, .comMap = Mapping()}),
        user_(loop_, program_.App()) {
    // Added before any test calls Run, so the first discovery finds the modem on COM2.
    ports_.AddModem(2);
  }

  app::TForm1& Form1() { return program_.Form1(); }
  // Runs action when the log memo shows line.
  void When(const std::string& line, std::function<void()> action) {
    user_.WhenLogLine(Form1().Memo1, line, std::move(action));
  }

  PackagedUtility utility_;
  platform::VirtualEventLoop loop_;
  sim::SimulatedPorts ports_{loop_};
  RefusingPorts refusing_{ports_};
  platform::RecordedSound sound_;
  std::ostringstream mirror_;
  std::ostringstream errors_;
  // The program's standard error goes to errors_, which the tests search.
  app::RunRecord record_{&errors_, ""};
  app::Program program_;
  platform::ScriptedUser user_;
};

TEST_F(PortNotice, APortThatCouldNotBeOpenedIsNamedOnceDiscoveryEnds) {
  const std::string prompt =
      "Press the FLASH! button to begin flashing the currently selected modem.";
  std::string noticeAtPrompt;
  bool noticeDuringDiscovery = false;
  // Sampled while discovery is still running, when the notice must not show yet.
  When("Device present on COM2.", [&] { noticeDuringDiscovery = Form1().noticeLabel.Visible(); });
  When(prompt, [&] {
    noticeAtPrompt = Form1().noticeLabel.Visible() ? Form1().noticeLabel.Caption() : "";
    // COM1's hint puts the refusal on a second line after its mapping. COM2's hint has only its
    // source.
    EXPECT_EQ(Form1().Label1.Hint(), "COM1 = /dev/ttyUSB0 (set by --port)\n" + Refusal);
    EXPECT_EQ(Form1().Edit1.Hint(), Form1().Label1.Hint());
    EXPECT_EQ(Form1().Label2.Hint(), "COM2 = /tmp/com2 (set by TESSARY_COM2)");
    EXPECT_EQ(Form1().Edit3.Hint(), "COM3 = (none)");
    // Button2 starts the flash on COM2, which lets the transfer and gauge checks follow.
    Form1().Button2.Click();
  });
  bool noticeWithGauge = true;
  When("Programming FLASHROM on COM2.", [&] {
    // Half a second of virtual time into the transfer, the notice must have given way to the
    // gauge.
    user_.At(loop_.Now() + 500'000, [&] { noticeWithGauge = Form1().noticeLabel.Visible(); });
  });
  // Button1 ends the run once the upgrade is complete.
  When("Complete.", [&] { Form1().Button1.Click(); });
  EXPECT_EQ(program_.Run(), 0);

  EXPECT_FALSE(noticeDuringDiscovery);
  EXPECT_EQ(noticeAtPrompt,
            "Could not open COM1 (permission denied). To be allowed, join group dialout: sudo "
            "usermod -aG dialout $USER, then log in again.");
  EXPECT_FALSE(noticeWithGauge) << "the notice stayed where the gauge is";
  // Standard error has the mapping, the reason as it happened and the notice; the log has
  // exactly its specified lines.
  const std::string said = errors_.str();
  for (const std::string& line :
       {std::string("COM1 = /dev/ttyUSB0 (set by --port)"), std::string("COM4 = (none)"),
        "COM1: " + Refusal, noticeAtPrompt}) {
    EXPECT_NE(said.find(line + "\n"), std::string::npos) << line << "\n" << said;
  }
  // Only ports that failed to open are reported, so COM3, which has no device, gets no "COM3:"
  // line.
  EXPECT_EQ(said.find("COM3:"), std::string::npos) << "a COM without a device was reported";
  EXPECT_EQ(Form1().Memo1.Lines(),
            (Lines{"Tessary 336 flash utility initialized...", "Device present on COM2.", prompt,
                   "Flash data integrity check passed..  (2)", "Entering FLASH mode on COM2.",
                   "Modem needs flash update #1..  (2)", "Programming FLASHROM on COM2.",
                   "Flash file upload sent successfully.", "Checking modem integrity...",
                   "Modem responded correctly -- starting modem code.", "Resetting modem...",
                   "Complete."}));
}

TEST_F(PortNotice, StartOverTakesTheNoticeAwayUntilTheNextDiscoveryEnds) {
  int startOvers = 0;
  std::vector<bool> visibleAfterStartOver;
  When("Press the FLASH! button to begin flashing the currently selected modem.", [&] {
    // The counter keeps any later firing of this action from starting over again. The inner When
    // takes the second prompt and quits.
    if (startOvers++ == 0) {
      Form1().Button4.Click();
      // Hidden right after Start Over and shown again at the next prompt, which gives {false,
      // true}.
      visibleAfterStartOver.push_back(Form1().noticeLabel.Visible());
      When("Press the FLASH! button to begin flashing the currently selected modem.", [&] {
        visibleAfterStartOver.push_back(Form1().noticeLabel.Visible());
        Form1().Button1.Click();
      });
    }
  });
  // The exit status is not checked here, only the notice's visibility.
  program_.Run();
  EXPECT_EQ(visibleAfterStartOver, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace scenario
