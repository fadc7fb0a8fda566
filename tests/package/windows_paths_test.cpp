/*
 * Checks how Windows-style names become local paths and where the folder standing for drive C
 * comes from. Each test first builds a TempFolder in Sandbox mode, after which
 * platform::DriveCFolder is expected to return that sandbox's DriveC(). LocalPath maps a c: prefix
 * onto that folder, turning backslashes and any later colons into slashes, and passes names
 * without a drive through with only the backslashes changed; any other drive letter throws
 * EInOutError. DriveCFolder creates a missing folder with mode 0700 and throws on a symlink, a
 * regular file or a folder owned by another user, and LocalPath fails the same way in those cases.
 */
#include "platform/windows_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "tests/package/package_samples.h"

namespace package_test {
namespace {

TEST(LocalPath, MapsDriveCAndKeepsBareNames) {
  const TempFolder sandbox{TempFolder::Sandbox};
  struct Case {
    const char* windowsName;
    std::string expected;
  };
  // The drive letter matches in either case, and a colon after the drive prefix counts as a
  // separator, so "c:/a:b\\c" gives DriveC() + "/a/b/c".
  const std::vector<Case> cases = {
      {"c:\\~1~Z~6~Z.$$$", sandbox.DriveC() + "/~1~Z~6~Z.$$$"},
      {"C:\\sub\\file.txt", sandbox.DriveC() + "/sub/file.txt"},
      {"c:/a:b\\c", sandbox.DriveC() + "/a/b/c"},
      {"~W~T~F~9.WAV", "~W~T~F~9.WAV"},
      {"sub\\file", "sub/file"},
      {"/already/absolute", "/already/absolute"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::LocalPath(c.windowsName), c.expected) << c.windowsName;
  // Only drive C has a local folder, so a name on drive D throws instead of being mapped.
  EXPECT_THROW(platform::LocalPath("d:\\file"), platform::EInOutError);
}

TEST(DriveCFolder, CreatedPrivateWhenMissing) {
  const TempFolder sandbox{TempFolder::Sandbox};
  EXPECT_EQ(platform::DriveCFolder(), sandbox.DriveC());
  // Mode reports the permission bits; 0700 gives access to the owner alone.
  EXPECT_EQ(Mode(sandbox.DriveC()), 0700);
  EXPECT_TRUE(std::filesystem::is_directory(sandbox.DriveC()));
}

TEST(DriveCFolder, FallsBackToTheRuntimeFolder) {
  const TempFolder sandbox{TempFolder::Sandbox};
  // The value is copied at once, because a later setenv may invalidate the pointer that getenv
  // returned.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved ? saved : "";
  ::unsetenv("TESSARY_DRIVE_C");
  ::setenv("XDG_RUNTIME_DIR", sandbox.Root().c_str(), 1);
  // With the drive C variable unset, the folder is the runtime folder plus "/tessary".
  EXPECT_EQ(platform::DriveCFolder(), sandbox.Root() + "/tessary");
  // Restores the environment for later tests in the same process; a variable that was unset is
  // unset again rather than set to an empty string.
  if (saved) {
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

// The temporary files there are trusted, so a folder someone else could have planted is not.
TEST(DriveCFolder, RefusesFoldersItCannotTrust) {
  struct Case {
    const char* name;
    bool (*plant)(const TempFolder&);  // false when this system cannot set the case up
  };
  const std::vector<Case> cases = {
      {"symlink to a folder",
       [](const TempFolder& s) {
         std::filesystem::create_directory(s.Path("real"));
         std::filesystem::create_directory_symlink(s.Path("real"), s.DriveC());
         return true;
       }},
      {"regular file",
       [](const TempFolder& s) {
         WriteBytes(s.DriveC(), Pattern(1, 0));
         return true;
       }},
      {"owned by someone else",
       [](const TempFolder& s) {
         std::filesystem::create_directory(s.DriveC());
         // Giving a folder to another uid needs privilege, so for an ordinary user chown fails and
         // the case is skipped instead of failing.
         return ::chown(s.DriveC().c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) == 0;
       }},
  };
  for (const Case& c : cases) {
    const TempFolder sandbox{TempFolder::Sandbox};
    // Each case gets a fresh sandbox, so what one case planted cannot affect the next.
    if (!c.plant(sandbox)) continue;
    EXPECT_THROW(platform::DriveCFolder(), platform::EInOutError) << c.name;
    EXPECT_THROW(platform::LocalPath("c:\\x"), platform::EInOutError) << c.name;
  }
}

}  // namespace
}  // namespace package_test
