/*
 * Picks the devices of a parallel run and gives each a name. Named devices come first: a COM set
 * by an option or, failing that, by the environment, then the plain devices named. Only when
 * nothing is named does every device found take part. Devices are then deduplicated by the path
 * their names resolve to, and any name left shared by two devices is replaced by the device's
 * path. DeviceLogFile derives one log file per device from that name.
 */
#include "app/parallel_devices.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace app {
namespace {

namespace fs = std::filesystem;

std::string LastPart(const std::string& path) {
  return fs::path(path).filename().string();
}

// Where a name leads, so that a device named by two names counts once.
std::string Target(const std::string& path) {
  std::error_code error;
  // weakly_canonical follows symlinks such as by-id links; if it fails, the path is compared
  // exactly as given.
  const fs::path target = fs::weakly_canonical(path, error);
  return error ? path : target.string();
}

// The devices found that no COM would take, after those it would.
std::vector<platform::SerialDeviceInfo> EveryDevice(
    const std::vector<platform::SerialDeviceInfo>& found) {
  // Devices in automatic COM order come first; the rest follow, sorted by natural order of their
  // paths, so ttyUSB2 comes before ttyUSB10.
  std::vector<platform::SerialDeviceInfo> all = platform::AutomaticOrder(found);
  std::vector<platform::SerialDeviceInfo> others;
  for (const platform::SerialDeviceInfo& device : found) {
    const bool taken = std::any_of(
        all.begin(), all.end(), [&](const auto& ordered) { return ordered.path == device.path; });
    if (!taken) others.push_back(device);
  }
  std::sort(others.begin(), others.end(),
            [](const auto& a, const auto& b) { return platform::NaturalLess(a.path, b.path); });
  all.insert(all.end(), others.begin(), others.end());
  return all;
}

}  // namespace

std::vector<ParallelDevice> ParallelDevices(const std::vector<platform::SerialDeviceInfo>& found,
                                            const platform::ComNames& options,
                                            const std::vector<std::string>& devices,
                                            const platform::ComNames& environment) {
  std::vector<ParallelDevice> named;
  for (std::size_t i = 0; i < platform::ComCount; ++i) {
    // A COM given as an option wins over the same COM from the environment.
    const std::optional<std::string>& path = options[i] ? options[i] : environment[i];
    if (path) named.push_back({"COM" + std::to_string(i + 1), *path});
  }
  for (const std::string& path : devices) {
    const std::optional<platform::SerialDeviceInfo> info = platform::FindNamed(found, path);
    // The name is the last part of the found device's path when one matches, else the last part of
    // the path as typed.
    named.push_back({LastPart(info ? info->path : path), path});
  }
  if (named.empty()) {
    for (const platform::SerialDeviceInfo& device : EveryDevice(found)) {
      named.push_back(
          {LastPart(device.path), device.byIdPath.empty() ? device.path : device.byIdPath});
    }
  }

  std::vector<ParallelDevice> result;
  std::vector<std::string> targets;
  for (const ParallelDevice& device : named) {
    const std::string target = Target(device.path);
    // The first entry for a target is kept, so a COM-named device keeps its COM name over a later
    // plain mention.
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) continue;
    targets.push_back(target);
    result.push_back(device);
  }
  std::map<std::string, int> uses;
  for (const ParallelDevice& device : result)
    ++uses[device.name];
  for (ParallelDevice& device : result) {
    // Example: /dev/a/ttyS0 and /dev/b/ttyS0 would both be ttyS0, so each is renamed to its path.
    if (uses[device.name] > 1) device.name = device.path;
  }
  return result;
}

std::string DeviceLogFile(const std::string& logFile, const std::string& deviceName) {
  std::string name = deviceName;
  // A name that is a path, such as /dev/b/ttyS0, becomes _dev_b_ttyS0, so it stays within a single
  // file name.
  std::replace(name.begin(), name.end(), '/', '_');
  const fs::path file(logFile);
  return (file.parent_path() / (file.stem().string() + "." + name + file.extension().string()))
      .string();
}

}  // namespace app
