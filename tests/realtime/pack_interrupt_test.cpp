#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "folder_listing.h"
#include "intel_hex_writer.h"

namespace realtime {
namespace {

namespace fs = std::filesystem;

bool HasPieceInTheMaking(const fs::path& folder) {
  const std::vector<std::string> names = Listing(folder);
  return std::any_of(names.begin(), names.end(), [](const std::string& name) {
    return name.find(".partial-") != std::string::npos;
  });
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Ignored(int signal) {
  struct sigaction action {};
  return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// Interrupted while it packs, tessary-pack ends by the signal and leaves nothing of its work
// behind; the package that was there before stays as it was.
TEST(PackInterrupted, LeavesNothingBehind) {
  const std::string mainText = GenerateIntelHex(0, 3'000'000, 7);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    // A signal ignored here is ignored by the child too, and rightly stays so.
    if (Ignored(signal)) continue;
    const fs::path dir = fs::temp_directory_path() / ("pack_interrupt_" + std::to_string(getpid()) +
                                                      "_" + std::to_string(signal));
    fs::remove_all(dir);
    fs::create_directory(dir);
    Write(dir / "base", "executable image");
    Write(dir / "main.hex", mainText);
    Write(dir / "packaged", "the package made before");
    ChildProcess pack(
        {TESSARY_PACK, "--out", (dir / "packaged").string(), "--main", (dir / "main.hex").string(),
         "--product", "Tessary 336", "--base", (dir / "base").string()},
        {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!HasPieceInTheMaking(dir) && pack.Running() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(pack.Running()) << "tessary-pack ended before it could be interrupted";
    pack.Signal(signal);
    EXPECT_EQ(pack.Wait(std::chrono::seconds(60)), 128 + signal);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"base", "main.hex", "packaged"}));
    EXPECT_EQ(Read(dir / "packaged"), "the package made before");
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace realtime
