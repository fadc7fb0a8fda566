/*
 * Tests the ALSA sound output against a device that writes whatever is played into a file in a
 * temporary folder, so the bytes played can be compared with the wave's samples. Each test builds
 * a wave with BuildWave, writes it into the folder and plays it, checking full playback, Stop, and
 * the refusal of input it cannot play.
 */
#include "platform/posix/alsa_sound_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/virtual/virtual_event_loop.h"
#include "tests/support/temp_folder.h"
#include "wave_builder.h"

namespace platform {
namespace {

// ALSA's "file" device writes what is played into a file (over the null device), so the test
// hears the samples without a sound card.
class AlsaSoundOutputTest : public ::testing::Test {
 protected:
  // Reads the capture file whole, in binary, as the bytes the device was given.
  std::string Captured() const {
    std::ifstream in(folder_.Path("played.raw"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string CaptureDevice() const {
    return "file:FILE=" + folder_.Path("played.raw") + ",FORMAT=raw";
  }

  testing_support::TempFolder folder_;
  VirtualEventLoop loop_;
};

TEST_F(AlsaSoundOutputTest, PlaysEverySampleAndThenReleasesTheDevice) {
  std::vector<std::uint8_t> samples(40'000);
  // i * 7 wraps at 256, so i = 40 gives 280, stored as 24: the samples vary, and a lost or
  // reordered block changes the comparison.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::uint8_t>(i * 7);
  AlsaSoundOutput output(loop_, CaptureDevice());
  ASSERT_TRUE(output.Play(folder_.Write("alert.wav", BuildWave(1, 11025, 8, samples))));
  // Playback advances only while the virtual loop runs, so the loop is driven until Playing turns
  // false or the limit passes.
  EXPECT_TRUE(loop_.RunUntil([&] { return !output.Playing(); }, 60'000'000));
  // Mono, 8-bit and a raw capture format mean the file should hold exactly the sample bytes, in
  // order.
  EXPECT_EQ(Captured(), std::string(samples.begin(), samples.end()));
}

TEST_F(AlsaSoundOutputTest, StopEndsTheSoundAtOnce) {
  AlsaSoundOutput output(loop_, CaptureDevice());
  ASSERT_TRUE(output.Play(
      folder_.Write("long.wav", BuildWave(2, 44100, 16, std::vector<std::uint8_t>(1'000'000, 1)))));
  // Stop is called right after Play, long before a million bytes could have played.
  output.Stop();
  EXPECT_FALSE(output.Playing());
  output.Stop();  // harmless when nothing plays
}

TEST_F(AlsaSoundOutputTest, ReportsFalseWhenItCannotPlay) {
  const std::string wave = folder_.Write("ok.wav", BuildWave(1, 8000, 8, {1, 2}));
  const std::string notWave = folder_.Write("bad.wav", {'n', 'o', 'p', 'e'});
  // The device name cannot open, so a valid wave still fails.
  AlsaSoundOutput noDevice(loop_, "no_such_device_anywhere");
  EXPECT_FALSE(noDevice.Play(wave));
  AlsaSoundOutput output(loop_, CaptureDevice());
  EXPECT_FALSE(output.Play(notWave));
  // Path only names a file; missing.wav is never written.
  EXPECT_FALSE(output.Play(folder_.Path("missing.wav")));
  EXPECT_FALSE(output.Playing());
}

}  // namespace
}  // namespace platform
