#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "lz/lz_obj.h"
#include "package/package_state.h"
#include "package/package_trailer.h"
#include "tests/support/join.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_folder.h"

namespace package_test {

using testing_support::Bytes;
using testing_support::IntelHexImage;
using testing_support::Join;
using testing_support::Listing;
using testing_support::Pattern;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::ToBytes;
using testing_support::WriteBytes;

inline int Mode(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

// The LZ archive of a text, written through the codec under the given stored name in a folder
// "archives" of the test's own.
inline Bytes Archive(const TempFolder& folder, std::string_view text,
                     const std::string& storedName = "image.hex") {
  const std::string archives = folder.Path("archives");
  std::filesystem::create_directories(archives);
  const std::string input = archives + "/" + storedName;
  WriteBytes(input, ToBytes(text));
  lz::LZObj(input, input + ".lz").Compress();
  return ReadBytes(input + ".lz");
}

// A program file: executable image, sound, boot archive, main archive, trailer. The trailer
// takes its lengths from info as given, so that a test can make it lie.
inline Bytes ProgramBytes(const Bytes& executable, const Bytes& sound, const Bytes& boot,
                          const Bytes& main, const package::PackageInfo& info) {
  const package::TrailerBytes trailer = package::EncodeTrailer(info);
  return Join({executable, sound, boot, main, Bytes(trailer.begin(), trailer.end())});
}

inline package::PackageInfo WithLengths(package::PackageInfo info, std::size_t boot,
                                        std::size_t main) {
  info.BootLength = static_cast<std::int32_t>(boot);
  info.MainLength = static_cast<std::int32_t>(main);
  return info;
}

}  // namespace package_test
