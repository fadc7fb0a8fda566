#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted; none when the folder is missing.
inline std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Makes a folder the working directory for the lifetime of the object.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// A fresh folder for one test, removed with everything in it afterwards. As a sandbox it also
// holds the test's working directory, Work(), and its drive C:, DriveC() (named to the program
// by TESSARY_DRIVE_C); both are put back when the folder goes.
class TempFolder {
 public:
  enum Use { Plain, Sandbox };

  explicit TempFolder(Use use = Plain) : root_(MakeRoot()) {
    if (use == Sandbox) {
      std::filesystem::create_directory(Work());
      ::setenv("TESSARY_DRIVE_C", DriveC().c_str(), 1);
      inside_.emplace(Work());
    }
  }
  ~TempFolder() {
    if (inside_) {
      inside_.reset();
      ::unsetenv("TESSARY_DRIVE_C");
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(std::string_view name) const { return root_ + "/" + std::string(name); }
  std::string Work() const { return Path("work"); }
  std::string DriveC() const { return Path("drive-c"); }

  // Writes a file in the folder; returns its path.
  std::string Write(std::string_view name, const Bytes& bytes) const {
    const std::string path = Path(name);
    WriteBytes(path, bytes);
    return path;
  }
  std::string Write(std::string_view name, std::string_view text) const {
    return Write(name, ToBytes(text));
  }

 private:
  static std::string MakeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessary-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  std::string root_;
  std::optional<WorkingDirectory> inside_;
};

}  // namespace testing_support
