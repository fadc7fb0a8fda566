#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "lz/lz_report.h"
#include "platform/files.h"

namespace lz {

// All file transfers move blocks of this size.
inline constexpr std::uint32_t LZBlockSize = 32000;

inline constexpr int RingSize = 4096;  // N
inline constexpr int MaxMatch = 18;    // F
inline constexpr int MinMatch = 3;     // shorter candidates go out as literals
inline constexpr int RingStart = RingSize - MaxMatch;
inline constexpr int RingMirror = MaxMatch - 1;  // bytes repeated behind the window
inline constexpr int RingMask = RingSize - 1;
inline constexpr int Nil = RingSize;   // link to no node
inline constexpr int TreeCount = 256;  // one search tree per first byte

// A search-tree link: a node (ring position), Nil, or a tree's root slot.
using LZLink = std::uint16_t;
inline constexpr int LeftSide = 0;
inline constexpr int RightSide = 1;
inline constexpr int RootSlots = Nil + 1;  // root slot of the tree for byte c: RootSlots + c

// The window followed by the encoder's search-tree links, in one allocation. A node's two
// children sit side by side so that one load fetches both; a root slot uses its right link only.
struct LZWorkArea {
  std::array<std::uint8_t, RingSize + RingMirror> RingBuffer;
  std::array<std::array<LZLink, 2>, RootSlots + TreeCount> children;
  std::array<LZLink, RingSize + 1> Parent;  // Parent[Nil] is scratch
};

// The state of one codec operation: its block buffers, files and progress reporting.
class LZContext {
 public:
  // False when memory runs out; harmless when the buffers are already held.
  bool AllocateLZBuffers();
  void FreeLZBuffers();

  // The next input byte, or -1 at the end of the input; every call at the end reads again.
  int GetInByte() {
    if (InPos >= InCount) {
      const std::uint32_t count = LZReadBlock(InBufferSpan());
      if (count == 0) return -1;
      InCount = count;
      InPos = 0;
    }
    return InBuffer[InPos++];
  }
  void PutOutByte(std::uint8_t c) {
    OutBuffer[OutPos++] = c;
    if (OutPos == LZBlockSize) {
      LZWriteBlock(OutBufferSpan());
      OutPos = 0;
    }
  }
  // Writes the waiting bytes, also when there are none (which still reports 0 on write).
  void FlushOutBuffer();

  // Fills the buffer from the input, short only at its end; reports when reporting on reads.
  std::uint32_t LZReadBlock(std::span<std::uint8_t> buffer);
  // Writes the bytes to the output and counts them; reports when reporting on writes.
  std::uint32_t LZWriteBlock(std::span<const std::uint8_t> bytes);

  std::span<std::uint8_t, LZBlockSize> InBufferSpan() {
    return std::span<std::uint8_t, LZBlockSize>(InBuffer.get(), LZBlockSize);
  }
  std::span<std::uint8_t, LZBlockSize> OutBufferSpan() {
    return std::span<std::uint8_t, LZBlockSize>(OutBuffer.get(), LZBlockSize);
  }

  std::unique_ptr<std::uint8_t[]> InBuffer;
  std::unique_ptr<std::uint8_t[]> OutBuffer;
  std::unique_ptr<LZWorkArea> WorkArea;
  std::uint32_t InPos = LZBlockSize;
  std::uint32_t InCount = LZBlockSize;
  std::uint32_t OutPos = 0;
  std::int32_t TotalWritten = 0;
  bool ReportOnWrite = false;
  TLZReportRec CurrentReport;
  TLZReportProc CurrentReportProc;
  platform::File* input = nullptr;
  platform::File* output = nullptr;
  // When set, the input ends after this many more bytes, though its file goes on.
  std::optional<std::int64_t> inputLeft;
  // When set, the written bytes go here instead of to Output.
  std::function<void(std::span<const std::uint8_t>)> outputSink;

 private:
  bool buffersHeld_ = false;
};

}  // namespace lz
