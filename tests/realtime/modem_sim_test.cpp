/*
 * Tests tessary-modem-sim from outside the UI: its command line as DeclareSimOptions builds it,
 * LinePacer's byte budget, how PtyModemServer treats the path given by --link, and the whole
 * simulator as a child process seen through that link. ParseSimOptions runs only the option
 * parser, so those tests need no terminal. ServedModem starts the real binary with --baud 0, waits
 * until its symlink appears, and talks to it through the raw terminal that OpenPort sets up. Each
 * fixture's destructor kills the child and removes the link, because a killed simulator cannot
 * remove the link itself.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/exceptions.h"
#include "platform/posix/pseudo_terminal.h"
#include "tests/support/temp_folder.h"
#include "tools/tessary-modem-sim/line_pacer.h"
#include "tools/tessary-modem-sim/pty_modem_server.h"
#include "tools/tessary-modem-sim/sim_options.h"

namespace realtime {
namespace {

namespace fs = std::filesystem;

// The options as tessary-modem-sim parses them; raises CLI::ParseError for a mistake.
tessary_modem_sim::SimOptions ParseSimOptions(const std::vector<std::string>& args) {
  // CLI11's vector overload of parse takes the arguments last first, so they are reversed before
  // the call, and no program name is expected at the front.
  CLI::App cli;
  tessary_modem_sim::SimOptions options;
  tessary_modem_sim::DeclareSimOptions(cli, options);
  cli.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  return options;
}

// Every option is given once, and the test checks the field it lands in: millisecond options
// arrive as microseconds (250 ms becomes 250'000), and --silent-from arrives upper-cased
// ("atgboot5" becomes "ATGBOOT5").
TEST(ModemSimOptions, EveryFaultOptionReachesTheModem) {
  const std::vector<std::string> args = {"--link",
                                         "/tmp/com2",
                                         "--capture",
                                         "images.hex",
                                         "--log",
                                         "commands.log",
                                         "--baud",
                                         "0",
                                         "--product",
                                         "Tessary 336 Pro",
                                         "--model",
                                         "xx519900",
                                         "--country",
                                         "16",
                                         "--boot",
                                         "--code",
                                         "corrupt",
                                         "--silent",
                                         "--no-echo",
                                         "--lower-case",
                                         "--no-flash",
                                         "--programming",
                                         "refuse",
                                         "--verdict-timeout",
                                         "--silent-from",
                                         "atgboot5",
                                         "--refuse",
                                         "ATI0",
                                         "--drop-line-after",
                                         "100",
                                         "--hold-cts-after",
                                         "50",
                                         "--rx-timeout-ms",
                                         "250",
                                         "--restart-ms",
                                         "1200",
                                         "--flash-write-ms",
                                         "3000",
                                         "--nvram-write-ms",
                                         "400",
                                         "--progress-every",
                                         "4",
                                         "--cts-drop-every",
                                         "512",
                                         "--cts-drop-ms",
                                         "30",
                                         "--banner",
                                         "Tessary 336 V2",
                                         "--banner",
                                         "Ready",
                                         "--stray",
                                         "NO CARRIER",
                                         "--boot-ati0-error",
                                         "--boot-unknown-error"};
  // A parse mistake here throws CLI::ParseError out of the test, which gtest reports as a failure.
  const auto options = ParseSimOptions(args);
  EXPECT_EQ(options.link, "/tmp/com2");
  EXPECT_EQ(options.capture, "images.hex");
  EXPECT_EQ(options.log, "commands.log");
  EXPECT_EQ(options.baud, 0u);
  const sim::ModemOptions& modem = options.modem;
  EXPECT_EQ(modem.productName, "Tessary 336 Pro");
  EXPECT_EQ(modem.modelCode, "xx519900");
  EXPECT_EQ(modem.countryIndex, 16);
  EXPECT_TRUE(modem.waitsInBootCode);
  EXPECT_EQ(modem.code, sim::CodeState::Corrupt);
  EXPECT_TRUE(modem.silent);
  EXPECT_FALSE(modem.echo);
  EXPECT_TRUE(modem.lowerCaseReplies);
  EXPECT_FALSE(modem.flashCapable);
  EXPECT_EQ(modem.programming, sim::ProgrammingAnswer::Refuse);
  EXPECT_TRUE(modem.verdictTimeout);
  EXPECT_EQ(modem.silentFrom, "ATGBOOT5");
  EXPECT_EQ(modem.refuses, "ATI0");
  EXPECT_EQ(modem.dropLineAfterHexBytes, 100u);
  EXPECT_EQ(modem.holdCtsAfterHexBytes, 50u);
  EXPECT_EQ(modem.rxDataTimeout, 250'000);
  EXPECT_EQ(modem.restartTime, 1'200'000);
  EXPECT_EQ(modem.flashWriteTime, 3'000'000);
  EXPECT_EQ(modem.nvramWriteTime, 400'000);
  EXPECT_EQ(modem.progressEveryRecords, 4u);
  EXPECT_EQ(modem.ctsDropEveryHexBytes, 512u);
  EXPECT_EQ(modem.ctsDropTime, 30'000);
  // --banner may be repeated, and each one adds a line in the order given.
  EXPECT_EQ(modem.banner, (std::vector<std::string>{"Tessary 336 V2", "Ready"}));
  EXPECT_EQ(modem.strayLine, "NO CARRIER");
  EXPECT_TRUE(modem.bootAti0Error);
  EXPECT_TRUE(modem.bootUnknownError);
}

// --realistic puts in the whole preset first, and the explicit options then win even when they
// stand before it: --restart-ms 0 comes first and still gives 0. Fields that no option names keep
// the preset's values.
TEST(ModemSimOptions, RealismIsRefinedByTheOptionsGivenWithItWhereverTheyStand) {
  const std::vector<std::string> args = {
      "--restart-ms", "0", "--realistic", "--banner", "Hello", "--drop-line-after", "0"};
  const sim::ModemOptions modem = ParseSimOptions(args).modem;
  const sim::ModemOptions realistic = sim::Realistic();
  EXPECT_EQ(modem.restartTime, 0);
  EXPECT_EQ(modem.banner, std::vector<std::string>{"Hello"});
  // These three fields are not named on the command line, so they must equal sim::Realistic()
  // exactly.
  EXPECT_EQ(modem.flashWriteTime, realistic.flashWriteTime);
  EXPECT_EQ(modem.progressEveryRecords, realistic.progressEveryRecords);
  EXPECT_EQ(modem.strayLine, realistic.strayLine);
  EXPECT_EQ(modem.dropLineAfterHexBytes, 0u);
}

TEST(ModemSimOptions, ProductNamesGoOnTheLineInCodePage1252) {
  // The UTF-8 bytes C3 A9 are one character, which becomes the single byte E9 of code page 1252 in
  // productName.
  const std::vector<std::string> args = {"--product", "Tessary Modem \xC3\xA9"};  // é
  EXPECT_EQ(ParseSimOptions(args).modem.productName, "Tessary Modem \xE9");
}

TEST(ModemSimOptions, MistakesAreRefused) {
  // Each case is a different mistake: an unknown option, a missing value, a number out of range or
  // negative, text where a number belongs, an unknown keyword, a zero count, a truncated UTF-8
  // sequence, and a character that code page 1252 cannot hold.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"--link"},
      {"--country", "1000"},
      {"--country", "-1"},
      {"--baud", "fast"},
      {"--code", "broken"},
      {"--programming", "maybe"},
      {"--drop-line-after", "-1"},
      {"--progress-every", "0"},
      {"--cts-drop-every", "0"},
      {"--flash-write-ms", "soon"},
      {"--product", "\xE2\x82"},      // not UTF-8
      {"--product", "\xE4\xB8\xAD"},  // no such character in the code page
  };
  for (const auto& args : cases) {
    // The first argument names the failing case in the message.
    EXPECT_THROW(ParseSimOptions(args), CLI::ParseError) << args.front();
  }
}

// Each batch step asks Due how many bytes the line rate allows by now and then takes them one at a
// time. Take returns each byte's arrival time, so the last arrival must not lie past the final
// step.
TEST(LinePacer, TakesBytesAtTheLineRate) {
  tessary_modem_sim::LinePacer pacer(115200);
  std::size_t taken = 0;
  sim::Micros lastArrival = 0;
  // A sender that never lets up, read in batches for ten seconds.
  for (sim::Micros now = 0; now <= 10'000'000; now += tessary_modem_sim::LinePacer::BatchUs) {
    for (std::size_t due = pacer.Due(now); due > 0; --due, ++taken)
      lastArrival = pacer.Take(now);
  }
  // 115200 baud at ten bits per byte is 11520 bytes a second, so ten seconds give about 115200
  // bytes. The tolerance of 20 bytes allows for batch rounding.
  EXPECT_NEAR(static_cast<double>(taken), 115'200.0, 20.0);  // 11520 bytes a second
  EXPECT_LE(lastArrival, 10'000'000);
}

TEST(LinePacer, AQuietSpellEarnsNoMoreThanAFifoFull) {
  tessary_modem_sim::LinePacer pacer(115200);
  // After a 60-second quiet spell the pacer allows at most a FIFO's worth: 11520 bytes/s times 10
  // ms is 115.2 bytes, so at most 116, not 60 seconds of backlog.
  EXPECT_LE(pacer.Due(60'000'000), 116u);  // ten milliseconds' worth
  tessary_modem_sim::LinePacer unpaced(0);
  // Baud 0 means no pacing, so Due reports a count far above any real line's.
  EXPECT_GT(unpaced.Due(0), 1'000'000u);
}

// --link replaces nothing but a stale symlink: a file, a folder or the link of a simulator
// still serving stays as it was, and this simulator does not start. At its end a simulator
// removes its own link only.
TEST(ModemSimLink, ReplacesOnlyAStaleSymlink) {
  const testing_support::TempFolder folder;
  const fs::path dir = folder.Root();
  // A live pseudo-terminal, so the "live" symlink points at a device that exists, as a serving
  // simulator's link would.
  const platform::PseudoTerminal serving;  // the terminal of another simulator
  std::ofstream(dir / "file") << "someone's file";
  fs::create_directory(dir / "folder");
  fs::create_symlink(serving.SlavePath(), dir / "live");
  // "stale" points at a path that was never created, which is what a link left by a dead simulator
  // looks like.
  fs::create_symlink(dir / "gone", dir / "stale");
  const auto optionsFor = [&](const std::string& name) {
    tessary_modem_sim::SimOptions options;
    options.link = (dir / name).string();
    return options;
  };
  // For a plain file, a folder or a symlink to a live terminal, the constructor throws and must
  // change none of them.
  for (const std::string name : {"file", "folder", "live"}) {
    EXPECT_THROW(tessary_modem_sim::PtyModemServer{optionsFor(name)}, platform::Exception) << name;
  }
  EXPECT_EQ(testing_support::Listing(folder.Root()),
            (std::vector<std::string>{"file", "folder", "live", "stale"}));
  std::ifstream file(dir / "file");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "someone's file");
  EXPECT_EQ(fs::read_symlink(dir / "live"), serving.SlavePath());

  // A missing path and a stale link are both taken over. The server's link points at its own
  // device while it lives, and it is gone once the server is destroyed.
  for (const std::string name : {"stale", "missing"}) {
    {
      const tessary_modem_sim::PtyModemServer server(optionsFor(name));
      EXPECT_EQ(fs::read_symlink(dir / name), server.DevicePath()) << name;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
  }
  {
    // The link is swapped for another one while the server runs. At destruction the server must
    // leave the link alone because it no longer points at its own device.
    const tessary_modem_sim::PtyModemServer server(optionsFor("taken"));
    fs::remove(dir / "taken");
    fs::create_symlink(serving.SlavePath(), dir / "taken");
  }
  EXPECT_EQ(fs::read_symlink(dir / "taken"), serving.SlavePath());
}

// The served modem, through its link, as a program opening and closing the port sees it.
class ServedModem : public ::testing::Test {
 protected:
  // Waits up to 200 × 20 ms, four seconds, for the simulator to create its link. The tests then
  // assert that the link exists, so a slow start shows up there.
  ServedModem()
      : link_(FreshLink()), sim_({TESSARY_MODEM_SIM, "--link", link_.string(), "--baud", "0"}, {}) {
    for (int i = 0; i < 200 && !fs::is_symlink(link_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // SIGKILL gives the simulator no chance to clean up, so the destructor removes the link itself.
  // If the test already ended the simulator, the signal and the wait only collect it.
  ~ServedModem() override {
    sim_.Signal(SIGKILL);
    sim_.Wait(std::chrono::seconds(10));
    fs::remove(link_);
  }

  // The name joins the process id and the test name, so concurrent runs and tests do not share a
  // link. A leftover link of the same name is removed first.
  static fs::path FreshLink() {
    const fs::path link = fs::temp_directory_path() /
                          ("modem_sim_test_" + std::to_string(getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove(link);
    return link;
  }

  // Raw mode keeps the terminal driver from echoing, translating CR or buffering lines, so the
  // bytes read are exactly the modem's.
  int OpenPort() const {
    const int fd = open(link_.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(fd, &settings);
    cfmakeraw(&settings);
    tcsetattr(fd, TCSANOW, &settings);
    return fd;
  }

  // Whatever arrives until the line has been quiet for a while.
  static std::string ReadQuiet(int fd) {
    std::string got;
    pollfd ready{fd, POLLIN, 0};
    // Stops at the first 300 ms without input, or when read reports end or an error. A reply that
    // pauses longer would be cut short.
    while (poll(&ready, 1, 300) == 1) {
      char buffer[256];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  static void Send(int fd, const std::string& bytes) {
    // A short write fails the test, so a command is never sent only in part.
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  fs::path link_;
  ChildProcess sim_;
};

TEST_F(ServedModem, AnswersAcrossClosingAndReopeningAndLosesWhatNobodyHeard) {
  ASSERT_TRUE(fs::is_symlink(link_));
  int fd = OpenPort();
  Send(fd, "ATI3\r");
  // The reply starts with the echoed command, then an information line and OK, each framed by CR
  // LF.
  EXPECT_EQ(ReadQuiet(fd), "ATI3\r\r\nTessary 336\r\n\r\nOK\r\n");
  close(fd);

  // A command whose answer comes after the port has closed: like a UART, the line drops it.
  fd = OpenPort();
  Send(fd, "ATI0\r");
  close(fd);
  // Gives the simulator time to produce the ATI0 answer while no one has the port open, so that
  // the answer is discarded.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  fd = OpenPort();
  Send(fd, "AT\r");
  // Only AT's own echo and OK arrive, which shows that nothing of the unheard ATI0 answer was kept
  // for the next opener.
  EXPECT_EQ(ReadQuiet(fd), "AT\r\r\nOK\r\n");
  close(fd);
}

TEST_F(ServedModem, EndsCleanlyOnSigtermAndTakesItsLinkAway) {
  ASSERT_TRUE(fs::is_symlink(link_));
  sim_.Signal(SIGTERM);
  // SIGTERM is a clean end, so the exit status is 0 and the simulator removes its link itself.
  EXPECT_EQ(sim_.Wait(std::chrono::seconds(10)), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link_)));
}

}  // namespace
}  // namespace realtime
