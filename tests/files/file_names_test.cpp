/*
 * Checks name handling done on text alone, so the names need not exist. ExpandFileName makes a
 * path absolute against the working directory and folds '.', '..' and repeated slashes;
 * SameFileName compares names, ignoring only the case of letters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

TEST(ExpandFileName, ResolvesAgainstTheWorkingDirectoryByName) {
  testing_support::TempFolder folder;
  testing_support::WorkingDirectory inside(folder.Root());
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string path;
    std::string expanded;
  };
  // A trailing slash is kept, and .. above the root is dropped, so /../.. stays at /.
  const Case cases[] = {
      {"a.txt", cwd + "/a.txt"}, {"./x/../a.txt", cwd + "/a.txt"},
      {"sub/", cwd + "/sub/"},   {"/a//b/./c", "/a/b/c"},
      {"/../..", "/"},           {"/usr/lib/../bin", "/usr/bin"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandFileName(c.path), c.expanded) << c.path;
}

TEST(SameFileName, IgnoresTheCaseOfLettersOnly) {
  EXPECT_TRUE(SameFileName("/Tmp/README.txt", "/tmp/readme.TXT"));
  EXPECT_FALSE(SameFileName("/tmp/a", "/tmp/a "));
  EXPECT_FALSE(SameFileName("a~", "a^"));  // 0x7E and 0x5E differ by the case bit
  // '@' and '`' also differ only by that bit, but neither is a letter, so they stay distinct.
  EXPECT_FALSE(SameFileName("@", "`"));
}

}  // namespace
}  // namespace platform
