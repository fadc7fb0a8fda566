/*
 * Checks PendingFile, which gives a temporary name beside a target so new contents can be written
 * there. Only Commit puts them under the target's name. Without Commit the temporary file is
 * removed when the object goes, also when SIGINT, SIGTERM or SIGHUP ends the process. Targets that
 * are not a writable regular file are refused up front, the same check RequireReplaceable makes.
 * Tests compare the folder's Listing to prove nothing is left behind.
 */
#include "platform/pending_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::Bytes;
using testing_support::Listing;
using testing_support::ReadBytes;
using testing_support::TempFolder;

// Writes the text through File::CreateOutput and closes it, so the bytes are in the file before
// any later check reads it.
void WriteTo(const std::string& path, const char* text) {
  File file = File::CreateOutput(path);
  file.Write(Bytes(text, text + std::strlen(text)));
  file.Close();
}

TEST(PendingFile, TakesTheTargetsNameOnlyOnCommit) {
  TempFolder folder;
  const std::string target = folder.Write("out", "old");
  {
    PendingFile pending(target);
    // The temporary file lives in the target's folder, and its name starts with '.', the target's
    // name and '.partial-'. IsPendingFileFor recognises it only against that target.
    EXPECT_EQ(std::filesystem::path(pending.Path()).parent_path(), folder.Root());
    EXPECT_EQ(std::filesystem::path(pending.Path()).filename().string().rfind(".out.partial-", 0),
              0u);
    EXPECT_TRUE(platform::IsPendingFileFor(pending.Path(), target));
    EXPECT_FALSE(platform::IsPendingFileFor(pending.Path(), target + "x"));
    EXPECT_FALSE(platform::IsPendingFileFor(target, target));
    WriteTo(pending.Path(), "new");
    // Until Commit, the target still holds its old contents.
    EXPECT_EQ(ReadBytes(target), Bytes({'o', 'l', 'd'}));
    pending.Commit();
  }
  EXPECT_EQ(ReadBytes(target), Bytes({'n', 'e', 'w'}));
  EXPECT_EQ(Listing(folder.Root()), std::vector<std::string>{"out"});
}

TEST(PendingFile, LeavesNothingWhenNotCommitted) {
  TempFolder folder;
  const std::string target = folder.Write("out", "old");
  try {
    PendingFile pending(target);
    WriteTo(pending.Path(), "half");
    // The throw destroys pending without Commit, which must delete the half-written file.
    throw std::runtime_error("failed half-way");
  } catch (const std::runtime_error&) {
  }
  { const PendingFile neverWritten(folder.Path("new")); }
  EXPECT_EQ(ReadBytes(target), Bytes({'o', 'l', 'd'}));
  EXPECT_EQ(Listing(folder.Root()), std::vector<std::string>{"out"});
}

// Ended by a signal, the program leaves neither the file in the making nor anything else, and
// still ends by that signal; the old output stays as it was.
TEST(PendingFileDeathTest, EndingSignalsRemoveThePendingFiles) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempFolder folder;
    const std::string target = folder.Write("out", "old");
    // Two pending files for one target, only one of them written, must both be gone after the
    // signal.
    EXPECT_EXIT(
        {
          PendingFile pending(target);
          PendingFile scratch(target);
          WriteTo(pending.Path(), "half");
          ::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    // Checked in the parent after the child died: only the target remains, with its old contents.
    EXPECT_EQ(Listing(folder.Root()), std::vector<std::string>{"out"});
    EXPECT_EQ(ReadBytes(target), Bytes({'o', 'l', 'd'}));
  }
}

TEST(PendingFile, RefusesTargetsThatAreNoFileToReplace) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("folder"));
  ::mkfifo(folder.Path("fifo").c_str(), 0600);
  const std::string readOnly = folder.Write("read-only", "keep");
  ::chmod(readOnly.c_str(), 0400);
  // Making a character device needs privilege. When mknod fails, the device case is left out and
  // the test is marked skipped at the end.
  const bool haveDevice = ::mknod(folder.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  std::vector<std::string> refused = {"folder", "fifo", "read-only"};
  if (haveDevice) refused.push_back("null");
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    // Both the bare check and constructing a PendingFile refuse a folder, a FIFO, a read-only file
    // and a device.
    EXPECT_THROW(RequireReplaceable(folder.Path(name)), EInOutError);
    EXPECT_THROW(PendingFile{folder.Path(name)}, EInOutError);
  }
  // A refusal leaves each target as it was.
  EXPECT_EQ(ReadBytes(readOnly), Bytes({'k', 'e', 'e', 'p'}));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.Path("fifo")));
  if (haveDevice) {
    EXPECT_TRUE(std::filesystem::is_character_file(folder.Path("null")));
  }

  std::filesystem::create_symlink(readOnly, folder.Path("link"));
  for (const char* name : {"missing", "link"}) {
    // A missing name is accepted, and so is a link even though its target is read-only.
    EXPECT_NO_THROW(RequireReplaceable(folder.Path(name))) << name;
  }
  // The skip comes after all other cases have run, so their results still count.
  if (!haveDevice) GTEST_SKIP() << "no right to make a device node; devices not tried";
}

}  // namespace
}  // namespace platform
