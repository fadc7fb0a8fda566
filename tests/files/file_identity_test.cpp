/*
 * Checks SameFile, which decides whether two names reach one file on disk. It reports true through
 * a directory link, a .. step, a symbolic link or a hard link. It reports false for a different
 * file with equal contents, a folder, a missing name, or a name holding a NUL byte.
 */
#include "platform/file_identity.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

// Names are compared by the file they reach, not by their letters.
TEST(FileIdentity, SameFileFollowsLinksAndDotDot) {
  TempFolder folder;
  folder.Write("data", "data");
  folder.Write("other", "data");
  std::filesystem::create_directory(folder.Path("sub"));
  std::filesystem::create_directory_symlink(".", folder.Path("here"));
  std::filesystem::create_symlink(folder.Path("data"), folder.Path("link"));
  std::filesystem::create_hard_link(folder.Path("data"), folder.Path("hard"));
  struct Case {
    std::string other;
    bool same;
  };
  const Case cases[] = {
      {"data", true}, {"here/data", true}, {"sub/../data", true}, {"link", true},
      {"hard", true}, {"other", false},    {"missing", false},    {"sub", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(folder.Path("data"), folder.Path(c.other)), c.same) << c.other;
  }
  // Two missing names are never the same file, even when spelled identically.
  EXPECT_FALSE(SameFile(folder.Path("missing"), folder.Path("missing")));
  // The embedded NUL makes a five-byte name that no system call can take, and it must give false
  // rather than match on the text before the NUL.
  EXPECT_FALSE(SameFile(folder.Path("data"), std::string("da\0ta", 5)));
}

}  // namespace
}  // namespace platform
