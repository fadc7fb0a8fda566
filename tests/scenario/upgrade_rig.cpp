/*
 * Builds and drives the scenario rig. PackagedUtility writes the HEX inputs into its sandbox and
 * runs the packager in-process to produce the utility file. UpgradeRun wires the real Program to a
 * virtual event loop, simulated ports, recorded sound and stop signals, with a ScriptedUser on the
 * same loop. PlayUser chains reactions that press FLASH!, answer every box, and after each end
 * either start over or quit.
 */
#include "tests/scenario/upgrade_rig.h"

#include <stdexcept>

#include "platform/cli/tool_cli.h"
#include "text/message_catalogue.h"
#include "tools/tessary-pack/pack_command.h"

namespace scenario {

PackagedUtility::PackagedUtility(const PackageRecipe& recipe)
    : file_(sandbox.Path("tessary-flash")) {
  const std::string base = TESSARY_FLASH_STAND_IN;
  const std::string mainHex = sandbox.Path("main.hex");
  testing_support::WriteBytes(mainHex, testing_support::ToBytes(recipe.mainHex));
  std::vector<std::string> args = {"--out", file_, "--base", base, "--main", mainHex};
  // Without a boot image no --boot argument is passed, and only the main image is packed.
  if (recipe.bootHex) {
    const std::string bootHex = sandbox.Path("boot.hex");
    testing_support::WriteBytes(bootHex, testing_support::ToBytes(*recipe.bootHex));
    args.insert(args.end(), {"--boot", bootHex});
  }
  // Trailer options come last, after the file arguments.
  args.insert(args.end(), recipe.trailerOptions.begin(), recipe.trailerOptions.end());
  std::ostringstream out;
  std::ostringstream err;
  // A packaging failure throws with the packager's error text, so no test runs without a package.
  if (tessary_pack::RunPackCommand(args, {}, out, err) != tool_cli::ExitOk) {
    throw std::runtime_error("tessary-pack failed: " + err.str());
  }
}

std::vector<std::string> PackagedUtility::FilesLeft() const {
  std::vector<std::string> left;
  // Each name is prefixed with its folder so one list covers both places. An empty list means
  // nothing was left behind.
  for (const std::string& name : testing_support::Listing(sandbox.Work()))
    left.push_back("work/" + name);
  for (const std::string& name : testing_support::Listing(sandbox.DriveC()))
    left.push_back("drive-c/" + name);
  return left;
}

namespace {

std::vector<std::string> CommandLine(const std::string& programFile,
                                     std::vector<std::string> parameters) {
  // The program file becomes argument zero, ahead of the parameters.
  parameters.insert(parameters.begin(), programFile);
  return parameters;
}

}  // namespace

UpgradeRun::UpgradeRun(const std::string& programFile, std::vector<std::string> parameters,
                       std::optional<app::HeadlessPlay> headless)
    : program_(loop_, ports_, sound_, CommandLine(programFile, std::move(parameters)), &mirror_,
               {.record = &record_, .stopSignals = &stopSignals_, .headless = headless}),
      user_(loop_, program_.App()) {}

void UpgradeRun::PlayUser(std::uint8_t languageIndex, int startOvers) {
  // Stored first, because the reactions below look up their texts in this language.
  languageIndex_ = languageIndex;
  PressFlashWhenAsked();
  AnswerBoxes();
  AfterEachEnd(startOvers);
}

void UpgradeRun::PressFlashWhenAsked() {
  user_.WhenLogLine(Form1().Memo1, text::MessageText(text::msgPressFlash, languageIndex_),
                    [this] { Form1().Button2.Click(); });
}

void UpgradeRun::AnswerBoxes() {
  user_.WhenModal([this](platform::Form& box) {
    boxTexts_.push_back(dynamic_cast<platform::MessageBoxForm&>(box).Text());
    // Registers again before answering, so every later box is answered and recorded too.
    AnswerBoxes();
    platform::ScriptedUser::AnswerOk(box);
  });
}

void UpgradeRun::AfterEachEnd(int startOvers) {
  user_.WhenLogLine(Form1().Memo1, text::MessageText(text::msgComplete, languageIndex_),
                    [this, startOvers] {
                      // With no start-overs left, Button1 quits. Otherwise Button4 starts over and
                      // both reactions are set again with one fewer. For example, 1 gives one
                      // Start Over and then Quit.
                      if (startOvers == 0) return Form1().Button1.Click();
                      Form1().Button4.Click();
                      PressFlashWhenAsked();
                      AfterEachEnd(startOvers - 1);
                    });
}

std::vector<std::string> UpgradeRun::MirroredLines() const {
  std::istringstream in(mirror_.str());
  std::vector<std::string> lines;
  // getline keeps a last line that has no newline as well.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace scenario
