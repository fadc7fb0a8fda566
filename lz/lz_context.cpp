/*
 * Owns the codec's block buffers and moves bytes between them and the files. GetInByte and
 * PutOutByte go through LZReadBlock and LZWriteBlock, which apply the optional input limit and
 * output sink, keep TotalWritten, and report on reads or on writes as ReportOnWrite selects.
 */
#include "lz/lz_context.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/checked.h"

namespace lz {

// The flag is set before allocating; on failure FreeLZBuffers clears it and any buffer already
// made, so a later call starts again.
bool LZContext::AllocateLZBuffers() {
  if (buffersHeld_) return true;
  buffersHeld_ = true;
  try {
    InBuffer = std::make_unique<std::uint8_t[]>(LZBlockSize);
    OutBuffer = std::make_unique<std::uint8_t[]>(LZBlockSize);
    WorkArea = std::make_unique<LZWorkArea>();
  } catch (const std::bad_alloc&) {
    FreeLZBuffers();
    return false;
  }
  return true;
}

void LZContext::FreeLZBuffers() {
  InBuffer.reset();
  OutBuffer.reset();
  WorkArea.reset();
  buffersHeld_ = false;
}

void LZContext::FlushOutBuffer() {
  LZWriteBlock(std::span<const std::uint8_t>(OutBuffer.get(), OutPos));
  OutPos = 0;
}

std::uint32_t LZContext::LZReadBlock(std::span<std::uint8_t> buffer) {
  // With inputLeft at 10, only 10 bytes are asked for; once it reaches 0, reads return 0 as at end
  // of file.
  if (inputLeft) buffer = buffer.first(std::min<std::size_t>(buffer.size(), *inputLeft));
  const auto count = static_cast<std::uint32_t>(input->Read(buffer));
  if (inputLeft) *inputLeft -= count;
  if (CurrentReportProc && !ReportOnWrite) {
    CurrentReportProc(CurrentReport, static_cast<std::int32_t>(count));
  }
  return count;
}

std::uint32_t LZContext::LZWriteBlock(std::span<const std::uint8_t> bytes) {
  if (outputSink) {
    outputSink(bytes);
  } else {
    output->Write(bytes);
  }
  const auto count = static_cast<std::int32_t>(bytes.size());
  TotalWritten = platform::CheckedAdd(TotalWritten, count);
  if (CurrentReportProc && ReportOnWrite) CurrentReportProc(CurrentReport, count);
  return static_cast<std::uint32_t>(count);
}

}  // namespace lz
