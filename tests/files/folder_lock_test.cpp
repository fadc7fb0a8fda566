/*
 * Checks FolderLock, which on construction tries to take an exclusive hold on a folder and reports
 * Held, HeldElsewhere or Unavailable through Outcome. The hold lasts as long as the object, so
 * destroying it frees the folder for the next lock. Another process sees the hold as HeldElsewhere
 * until the holding process ends.
 */
#include "platform/folder_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;
using State = FolderLock::State;

TEST(FolderLock, OneHolderAtATime) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("a"));
  std::filesystem::create_directory(folder.Path("b"));
  std::optional<FolderLock> first(folder.Path("a"));
  EXPECT_EQ(first->Outcome(), State::Held);
  // A second lock on the same folder in the same process is refused, while a different folder is
  // independent.
  EXPECT_EQ(FolderLock(folder.Path("a")).Outcome(), State::HeldElsewhere);
  EXPECT_EQ(FolderLock(folder.Path("b")).Outcome(), State::Held);
  // Destroying the first lock lets a new one take the folder.
  first.reset();
  EXPECT_EQ(FolderLock(folder.Path("a")).Outcome(), State::Held);
}

// The hold is the process's while it lives, and ends with it.
TEST(FolderLock, AnotherProcessHoldsItUntilItEnds) {
  TempFolder folder;
  // The held pipe carries the child's outcome to the parent, and the release pipe tells the child
  // when to exit.
  int held[2];
  int release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FolderLock lock(folder.Root());
    const char state = lock.Outcome() == State::Held ? 'y' : 'n';
    char go;
    // The child ends with status 1 if either pipe step fails.
    if (::write(held[1], &state, 1) != 1 || ::read(release[0], &go, 1) != 1) ::_exit(1);
    ::_exit(0);  // without unlocking: the end of the process must release it
  }
  char state = 0;
  ASSERT_EQ(::read(held[0], &state, 1), 1);
  EXPECT_EQ(state, 'y');
  // While the child waits on release, the parent sees the folder as held elsewhere.
  EXPECT_EQ(FolderLock(folder.Root()).Outcome(), State::HeldElsewhere);
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(FolderLock(folder.Root()).Outcome(), State::Held);
  for (const int fd : {held[0], held[1], release[0], release[1]})
    ::close(fd);
}

TEST(FolderLock, WhatIsNoFolderOfItsOwnCannotBeHeld) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("real"));
  std::filesystem::create_directory_symlink(folder.Path("real"), folder.Path("link"));
  // A missing folder and a symbolic link to a real folder both give Unavailable.
  for (const char* name : {"missing", "link"}) {
    const FolderLock lock(folder.Path(name));
    EXPECT_EQ(lock.Outcome(), State::Unavailable) << name;
    // Reason must name the path that could not be held.
    EXPECT_NE(lock.Reason().find(folder.Path(name)), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace platform
