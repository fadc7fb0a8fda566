/*
 * Checks the reasons given when a serial device fails to open: QtSerialDevice throws a
 * SerialOpenError whose problem names the device and a fault, and DiagnoseSerialOpen works out the
 * fault, the process holding a lock file and an explanation text. The permission cases run the
 * diagnosis in a forked child as an unprivileged user, because root passes the file permission
 * checks. The last test covers ReadByIdNames, which maps devices to the by-id links that point at
 * them.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/serial_by_id.h"
#include "platform/posix/serial_open_diagnosis.h"
#include "platform/qt/qt_serial_device.h"
#include "platform/serial_open_error.h"
#include "qt_app_fixture.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What the diagnosis says in a child process that runs as an ordinary user: the test's own
// user, or "nobody" when the test runs as root.
std::string DiagnoseAsOrdinaryUser(const std::string& device) {
  // The pipe brings the explanation back from the child, and its exit status tells whether the
  // privileges were dropped and all the text was written.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    // Supplementary groups and the group go first, since once the user has changed the process may
    // no longer change its groups.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(2);
    }
    const std::string text = DiagnoseSerialOpen(device, "").Explanation();
    const bool written =
        write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[512];
  // The parent closed its own write end, so the read reaches end of file once the child exits.
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Anything but a clean exit with status 0 gives "child failed", which matches no expected text.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}

class SerialOpenErrors : public QtAppTest {
 protected:
  // Returns the fault named in the thrown error and checks that the error names the same path;
  // when the open succeeds, a failure is recorded and Other returned.
  SerialOpenFault FaultOpening(const std::string& path) {
    try {
      QtSerialDevice device(loop_, path);
    } catch (const SerialOpenError& error) {
      EXPECT_EQ(error.Problem().device, path);
      return error.Problem().fault;
    }
    ADD_FAILURE() << path << " opened";
    return SerialOpenFault::Other;
  }

  QtEventLoop loop_;
  PseudoTerminal pty_;
  const testing_support::TempFolder folder_;
};

TEST_F(SerialOpenErrors, NameTheSystemsReason) {
  std::ofstream(folder_.Path("plain")) << "not a tty";
  fs::create_symlink(folder_.Path("gone"), folder_.Path("dangling"));
  EXPECT_EQ(FaultOpening(folder_.Path("missing")), SerialOpenFault::NoSuchDevice);
  // A symlink pointing at nothing counts as a missing device, like a path that does not exist.
  EXPECT_EQ(FaultOpening(folder_.Path("dangling")), SerialOpenFault::NoSuchDevice);
  EXPECT_EQ(FaultOpening(folder_.Path("plain")), SerialOpenFault::NotATerminal);
  // The pty is opened first so that a second open of it reports Busy.
  QtSerialDevice first(loop_, pty_.SlavePath());
  EXPECT_EQ(FaultOpening(pty_.SlavePath()), SerialOpenFault::Busy);
  EXPECT_EQ(SerialOpenError(DiagnoseSerialOpen(pty_.SlavePath(), "")).Message(),
            "cannot open " + pty_.SlavePath() + ": busy, in use by this program");
}

TEST_F(SerialOpenErrors, ARefusedPermissionNamesTheGroupThatMayOpenIt) {
  // Mode 0 lets no ordinary user open the tty; root passes that check, hence the child.
  ASSERT_EQ(chmod(pty_.SlavePath().c_str(), 0), 0);
  EXPECT_EQ(DiagnoseAsOrdinaryUser(pty_.SlavePath()),
            "cannot open " + pty_.SlavePath() + ": permission denied; only its owner may open it");

  const group* dialout = getgrnam("dialout");
  // Changing the owner needs root, and the expected text names the group, so the second half is
  // skipped without either.
  if (geteuid() != 0 || !dialout) GTEST_SKIP() << "needs root and a dialout group";
  ASSERT_EQ(chown(pty_.SlavePath().c_str(), 0, dialout->gr_gid), 0);
  // Owner root, group dialout, read and write for both: an ordinary user outside the group is told
  // to join it.
  ASSERT_EQ(chmod(pty_.SlavePath().c_str(), 0660), 0);
  EXPECT_EQ(DiagnoseAsOrdinaryUser(pty_.SlavePath()),
            "cannot open " + pty_.SlavePath() +
                ": permission denied; to be allowed, join group dialout: sudo usermod -aG "
                "dialout $USER, then log in again");
}

TEST_F(SerialOpenErrors, ALockFileOfALiveProcessNamesIt) {
  const pid_t sleeper = fork();
  if (sleeper == 0) {
    // The child becomes sleep, a live process with a known name that holds the lock; 127 reports a
    // failed exec.
    execl("/bin/sleep", "sleep", "30", nullptr);
    _exit(127);
  }
  // The name Qt and the serial programs of old give a lock: the device without "/dev/".
  std::string lockName = pty_.SlavePath().substr(5);
  // "/dev/" is 5 characters; a path such as "/dev/pts/3" becomes "pts/3", then "pts_3", giving the
  // lock file "LCK..pts_3".
  std::replace(lockName.begin(), lockName.end(), '/', '_');
  // The lock holds the pid after leading spaces, then the program's name on the next line.
  std::ofstream(folder_.Path("LCK.." + lockName)) << "     " << sleeper << "\nsleep\n";
  for (int i = 0;
       i < 100 && DiagnoseSerialOpen(pty_.SlavePath(), "", {folder_.Root()}).lockHolder !=
                      "sleep (process " + std::to_string(sleeper) + ")";
       ++i) {
    // Straight after fork the child still runs under the test's name, so the diagnosis is retried
    // for up to about 1 s until it names sleep.
    usleep(10'000);  // until the child has become sleep
  }
  const SerialOpenProblem problem = DiagnoseSerialOpen(pty_.SlavePath(), "", {folder_.Root()});
  EXPECT_EQ(problem.fault, SerialOpenFault::Busy);
  EXPECT_EQ(problem.lockHolder, "sleep (process " + std::to_string(sleeper) + ")");

  kill(sleeper, SIGKILL);
  // The child is killed and reaped, so no process with that pid remains to hold the lock.
  waitpid(sleeper, nullptr, 0);
  // A lock left by a process that has gone is stale: the device is free.
  EXPECT_NE(DiagnoseSerialOpen(pty_.SlavePath(), "", {folder_.Root()}).fault,
            SerialOpenFault::Busy);
}

TEST(SerialByIdNames, MapEachDeviceToItsFirstLink) {
  const testing_support::TempFolder devices;
  const testing_support::TempFolder byId;
  std::ofstream(devices.Path("ttyUSB0"));
  std::ofstream(devices.Path("ttyUSB1"));
  fs::create_symlink(devices.Path("ttyUSB0"), byId.Path("usb-B-port0"));
  fs::create_symlink(devices.Path("ttyUSB0"), byId.Path("usb-A-port0"));
  fs::create_symlink(devices.Path("ttyUSB1"), byId.Path("usb-C-port0"));
  fs::create_symlink(devices.Path("unplugged"), byId.Path("usb-D-port0"));
  // Each device maps to one link: of two links to ttyUSB0 the first by name, "usb-A", wins
  // although it was made later, and the link to a missing device is left out.
  const auto names = ReadByIdNames(byId.Root());
  EXPECT_EQ(names,
            (std::map<std::string, std::string>{
                {fs::canonical(devices.Path("ttyUSB0")).string(), byId.Path("usb-A-port0")},
                {fs::canonical(devices.Path("ttyUSB1")).string(), byId.Path("usb-C-port0")}}));
  // A by-id folder that does not exist gives an empty map rather than an error.
  EXPECT_TRUE(ReadByIdNames(byId.Path("absent")).empty());
}

}  // namespace
}  // namespace platform
