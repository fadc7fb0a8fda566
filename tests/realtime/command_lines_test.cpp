#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"

// The command line every program shares, as a script sees it: help and version on standard
// output, usage mistakes on standard error in one form with status 2, failed work with 1. None
// of it needs a display.
namespace realtime {
namespace {

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> failingWork;  // arguments whose work fails, if any is quick to fail
  std::string failure;                   // its message, after "NAME: "
};

std::vector<Program> Programs() {
  return {
      {"tessary-flash", TESSARY_FLASH, {}, ""},
      {"tessary-lz",
       TESSARY_LZ,
       {"info", "/nonexistent/a.lz"},
       "info /nonexistent/a.lz: Path not found: /nonexistent/a.lz"},
      {"tessary-pack",
       TESSARY_PACK,
       {"--show", "/nonexistent/pkg"},
       "--show: Path not found: /nonexistent/pkg"},
      {"tessary-modem-sim",
       TESSARY_MODEM_SIM,
       {"--capture", "/nonexistent/capture.hex"},
       "cannot write /nonexistent/capture.hex: No such file or directory"},
  };
}

Completed RunProgram(const Program& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program.path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunToEnd(argv, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
}

TEST(CommandLines, EveryProgramSpeaksTheSameWay) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    const std::string name = program.name;
    for (const char* help : {"--help", "-h"}) {
      const Completed run = RunProgram(program, {help});
      EXPECT_EQ(run.status, 0) << help;
      EXPECT_EQ(run.output.rfind("Usage: " + name + " ", 0), 0u) << run.output;
      EXPECT_NE(run.output.find("--version"), std::string::npos);
      EXPECT_EQ(run.errors, "");
    }

    const Completed version = RunProgram(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, name + " " TESSARY_VERSION "\n");
    EXPECT_EQ(version.errors, "");

    const Completed wrong = RunProgram(program, {"--no-such-option"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.output, "");
    const std::size_t lineEnd = wrong.errors.find('\n');
    const std::string first = wrong.errors.substr(0, lineEnd);
    EXPECT_EQ(first.rfind(name + ": ", 0), 0u) << first;
    EXPECT_NE(first.find("--no-such-option"), std::string::npos) << first;
    EXPECT_EQ(wrong.errors.substr(lineEnd + 1), "Run '" + name + " --help' for more.\n");

    if (program.failingWork.empty()) continue;
    const Completed failed = RunProgram(program, program.failingWork);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.errors, name + ": " + program.failure + "\n");
  }
}

}  // namespace
}  // namespace realtime
