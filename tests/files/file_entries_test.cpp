/*
 * Checks how platform file attributes map to POSIX owner permission bits, and how FileExists and
 * DeleteFile treat links, read-only files and folders. Each test builds its files in a fresh
 * TempFolder. Modes are read through ModeOf, which uses lstat, so a link is examined itself and
 * not its target.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

// Keeps only the nine permission bits, so the expectations can be written as octal modes such as
// 0400.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(FileEntries, AttributesMapToOwnerModes) {
  TempFolder folder;
  const std::string path = folder.Write("data", "x");
  EXPECT_TRUE(SetFileAttributes(path, AttributeReadOnly | AttributeHidden));
  // ReadOnly together with Hidden gives 0400, read for the owner only; Hidden leaves no trace in
  // the mode.
  EXPECT_EQ(ModeOf(path), 0400u);
  EXPECT_TRUE(SetFileAttributes(path, AttributeNormal));
  // Normal restores owner read and write, 0600, and group and other bits stay clear.
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_FALSE(SetFileAttributes(folder.Path("missing"), AttributeNormal));
}

TEST(FileEntries, AttributesOfALinkLeaveItsTargetAlone) {
  TempFolder folder;
  const std::string target = folder.Write("target", "x");
  ::chmod(target.c_str(), 0644);
  std::filesystem::create_symlink(target, folder.Path("link"));
  // Setting attributes through a symbolic link fails, and the target's 0644 must stay untouched.
  EXPECT_FALSE(SetFileAttributes(folder.Path("link"), AttributeReadOnly));
  EXPECT_EQ(ModeOf(target), 0644u);
}

// As resetting the attributes and deleting does on Windows, but the mode stays as it was: a
// hard link under the name must not make the other name's file writable.
TEST(FileEntries, DeleteRemovesReadOnlyFilesWithoutChangingTheirMode) {
  TempFolder folder;
  const std::string path = folder.Write("data", "x");
  SetFileAttributes(path, AttributeReadOnly | AttributeHidden);
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(DeleteFile(path));

  const std::string other = folder.Write("other", "y");
  ::chmod(other.c_str(), 0444);
  // The read-only file other gets a second name at path. Deleting that name must not chmod the
  // shared inode, which other would also see.
  std::filesystem::create_hard_link(other, path);
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(ModeOf(other), 0444u);
}

TEST(FileEntries, ExistenceCountsFilesAndLinksButNotFolders) {
  TempFolder folder;
  folder.Write("data", "x");
  std::filesystem::create_directory(folder.Path("folder"));
  // A link to a missing name still counts as an existing file: the link itself is judged, not
  // whether it resolves.
  std::filesystem::create_symlink(folder.Path("missing"), folder.Path("dangling"));
  EXPECT_TRUE(FileExists(folder.Path("data")));
  EXPECT_TRUE(FileExists(folder.Path("dangling")));
  EXPECT_FALSE(FileExists(folder.Path("folder")));
  EXPECT_FALSE(FileExists(folder.Path("missing")));
  EXPECT_TRUE(DeleteFile(folder.Path("dangling")));
  // A folder is neither reported as a file nor deleted as one.
  EXPECT_FALSE(DeleteFile(folder.Path("folder")));
}

}  // namespace
}  // namespace platform
