/*
 * Tests how the package code tells a bare executable from one with a package appended, through
 * IsBareExecutable, ExecutableImageEnd, CarriesUtilityNote and CarriesSymbols. Each test copies
 * the running test binary, an ELF file, into a sandbox folder and builds variants of it: stripped
 * with the system strip tool, with a package appended by hand or by WritePackage, with one extra
 * byte, cut short, or replaced by text. It then checks how each variant is classified.
 */
#include "package/executable_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "package/alert_sound.h"
#include "package/package_file.h"
#include "package/package_writer.h"
#include "tests/package/package_samples.h"

namespace package {
namespace {

using package_test::Bytes;

// The test's own executable stands in for a bare utility: an ELF image with nothing behind it.
class ExecutableImage : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = sandbox_.Path("base");
    // /proc/self/exe names the running executable, so these tests rely on the Linux proc
    // filesystem.
    std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe"), base_);
  }

  PackageInfo Info() const {
    PackageInfo info;
    info.ProductName = "Tessary 336";
    info.MainModel = "xx518200";
    info.Countries[0] = true;
    return info;
  }

  // A package put together with plain file writes, as any packager following the format would.
  std::string AppendPackage(const std::string& executable, const std::string& name) {
    const Bytes main = package_test::Archive(sandbox_, package_test::IntelHexImage(40));
    // The appended program carries the executable's bytes, the built-in sound, an empty third
    // part, the archived hex image as main code and info carrying the lengths 0 and the archive's
    // size.
    const Bytes program =
        package_test::ProgramBytes(package_test::ReadBytes(executable), BuiltInAlertSound(), {},
                                   main, package_test::WithLengths(Info(), 0, main.size()));
    const std::string path = sandbox_.Path(name);
    package_test::WriteBytes(path, program);
    return path;
  }

  std::string Stripped() {
    const std::string path = sandbox_.Path("stripped");
    // The paths are quoted for the shell and errors are discarded; if strip fails, an empty path
    // is returned so that callers can skip.
    const std::string command = "strip -o '" + path + "' '" + base_ + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return path;
  }

  package_test::TempFolder sandbox_{package_test::TempFolder::Sandbox};
  std::string base_;
};

TEST_F(ExecutableImage, ABuiltExecutableEndsWhereItsImageEnds) {
  EXPECT_TRUE(IsBareExecutable(base_));
  platform::File file = platform::File::OpenInput(base_);
  // For an unchanged executable the image end is the file size.
  EXPECT_EQ(ExecutableImageEnd(file), file.Size());
}

TEST_F(ExecutableImage, AStrippedExecutableIsStillBare) {
  const std::string stripped = Stripped();
  if (stripped.empty()) GTEST_SKIP() << "no strip here";
  EXPECT_TRUE(IsBareExecutable(stripped));
}

TEST_F(ExecutableImage, APackageWrittenByHandIsNoBareExecutable) {
  const std::string packaged = AppendPackage(base_, "by-hand");
  // The file must read back as a package first, so a false result comes from the appended package
  // and not from a broken write.
  ASSERT_TRUE(ReadPackageFile(packaged).has_value());
  EXPECT_FALSE(IsBareExecutable(packaged));
  const std::string stripped = Stripped();
  // Without strip the stripped variant is silently left out.
  if (stripped.empty()) return;
  EXPECT_FALSE(IsBareExecutable(AppendPackage(stripped, "stripped-by-hand")));
}

TEST_F(ExecutableImage, APackageWrittenByThePackagerIsNoBareExecutable) {
  package_test::WriteBytes(sandbox_.Path("main.hex"),
                           package_test::ToBytes(package_test::IntelHexImage(40)));
  PackageRequest request;
  request.baseFile = base_;
  request.mainHexFile = sandbox_.Path("main.hex");
  request.sound = BuiltInAlertSound();
  request.info = Info();
  WritePackage(request, sandbox_.Path("packed"));
  EXPECT_FALSE(IsBareExecutable(sandbox_.Path("packed")));
}

TEST_F(ExecutableImage, EvenOneByteBehindTheImageIsNotBare) {
  Bytes bytes = package_test::ReadBytes(base_);
  bytes.push_back(0);
  package_test::WriteBytes(sandbox_.Path("one-more"), bytes);
  // A single trailing zero byte is enough to make the file not bare.
  EXPECT_FALSE(IsBareExecutable(sandbox_.Path("one-more")));
}

TEST_F(ExecutableImage, WhatIsNoReadableExecutableIsNotCalledBare) {
  package_test::WriteBytes(sandbox_.Path("text"), package_test::ToBytes("#!/bin/sh\necho hi\n"));
  Bytes header = package_test::ReadBytes(base_);
  header.resize(40);  // an ELF header cut short
  package_test::WriteBytes(sandbox_.Path("cut"), header);
  Bytes tablesElsewhere = package_test::ReadBytes(base_);
  tablesElsewhere.resize(tablesElsewhere.size() / 2);  // the section headers are gone
  package_test::WriteBytes(sandbox_.Path("half"), tablesElsewhere);
  // "missing" is never written, so a path that does not exist must also return false.
  for (const char* name : {"text", "cut", "half", "missing"}) {
    EXPECT_FALSE(IsBareExecutable(sandbox_.Path(name))) << name;
  }
}

// The utility is told from other executables by its note, which stripping keeps; whether
// symbols are left tells a stripped image from an unstripped one.
TEST_F(ExecutableImage, TheUtilityIsKnownByItsNoteStrippedOrNot) {
  const std::string utility = sandbox_.Path("utility");
  // The utility is copied from the path that the build defines in TESSARY_FLASH_STAND_IN.
  std::filesystem::copy_file(TESSARY_FLASH_STAND_IN, utility);
  const std::string strippedUtility = sandbox_.Path("stripped-utility");
  ASSERT_EQ(std::system(("strip -o '" + strippedUtility + "' '" + utility + "'").c_str()), 0);
  // The same note, but for another program.
  Bytes bytes = package_test::ReadBytes(utility);
  const std::string description = UtilityNoteDescription;
  const auto at = std::search(bytes.begin(), bytes.end(), description.begin(), description.end());
  ASSERT_NE(at, bytes.end());
  // Changing the last character of the note's description keeps the note's size and layout, but
  // makes it another program's note.
  at[description.size() - 1] = 'X';
  package_test::WriteBytes(sandbox_.Path("other-note"), bytes);
  package_test::WriteBytes(sandbox_.Path("text"),
                           package_test::ToBytes("root:x:0:0::/root:/bin/sh"));

  struct Case {
    std::string path;
    bool note;
    bool symbols;
  };
  // Stripping removes the symbols but keeps the note; the test binary has symbols but no utility
  // note; plain text has neither.
  const Case cases[] = {
      {utility, true, true},
      {strippedUtility, true, false},
      {base_, false, true},
      {sandbox_.Path("other-note"), false, true},
      {sandbox_.Path("text"), false, false},
  };
  for (const Case& c : cases) {
    platform::File file = platform::File::OpenInput(c.path);
    EXPECT_EQ(CarriesUtilityNote(file), c.note) << c.path;
    EXPECT_EQ(CarriesSymbols(file), c.symbols) << c.path;
  }
}

}  // namespace
}  // namespace package
