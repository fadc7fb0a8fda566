#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "tests/support/intel_hex_writer.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_folder.h"

namespace realtime {
namespace {

using testing_support::Listing;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::ToBytes;

bool HasPieceInTheMaking(const std::string& folder) {
  const std::vector<std::string> names = Listing(folder);
  return std::any_of(names.begin(), names.end(), [](const std::string& name) {
    return name.find(".partial-") != std::string::npos;
  });
}

bool Ignored(int signal) {
  struct sigaction action {};
  return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// Interrupted while it packs (stripping the base or compressing), tessary-pack ends by the
// signal and leaves nothing of its work behind; the package that was there before stays as
// it was.
TEST(PackInterrupted, LeavesNothingBehind) {
  const std::string mainText =
      testing_support::IntelHex(testing_support::RandomBytes(3'000'000, 7));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    // A signal ignored here is ignored by the child too, and rightly stays so.
    if (Ignored(signal)) continue;
    const TempFolder folder;
    std::filesystem::copy_file(TESSARY_FLASH, folder.Path("base"));
    folder.Write("main.hex", mainText);
    folder.Write("packaged", "the package made before");
    ChildProcess pack(
        {TESSARY_PACK, "--out", folder.Path("packaged"), "--main", folder.Path("main.hex"),
         "--product", "Tessary 336", "--base", folder.Path("base")},
        {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!HasPieceInTheMaking(folder.Root()) && pack.Running() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(pack.Running()) << "tessary-pack ended before it could be interrupted";
    pack.Signal(signal);
    EXPECT_EQ(pack.Wait(std::chrono::seconds(60)), 128 + signal);
    EXPECT_EQ(Listing(folder.Root()), (std::vector<std::string>{"base", "main.hex", "packaged"}));
    EXPECT_EQ(ReadBytes(folder.Path("packaged")), ToBytes("the package made before"));
  }
}

}  // namespace
}  // namespace realtime
