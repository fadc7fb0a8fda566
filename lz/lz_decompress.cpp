/*
 * Expands archives made by the codec into files or a caller's sink, and copies plain inputs
 * through unchanged. LZDecompressFile checks and resolves the names, reads the header to tell
 * archive from plain file, asks confirmProc before an existing output is replaced, then creates
 * the output and passes WriteOutput a lambda that either copies with MyFCopy or primes the
 * LZContext and runs LZDecode. LZDecompressFileDefault derives the output name from the stored
 * name and calls LZDecompressFile. LZExpandStream runs LZDecode into a sink, with no files named.
 * The context's ring buffer, cursors and input must be set before LZDecode runs.
 */
#include "lz/lz_decompress.h"

#include <algorithm>
#include <utility>

#include "lz/lz_context.h"
#include "lz/lz_decode.h"
#include "lz/lz_errors.h"
#include "lz/lz_file_info.h"
#include "lz/lz_names.h"
#include "lz/lz_output.h"
#include "lz/my_fcopy.h"
#include "platform/checked.h"
#include "platform/exceptions.h"
#include "platform/files.h"

namespace lz {
namespace {

// The record describing an archive's content, or a plain input as it stands.
void DescribeInput(TLZReportRec& record, bool isArchive, const TLZHeader& header,
                   std::int32_t plainSize, std::uint32_t date, const CountedString<8>& version) {
  // An archive reports its header's sizes, date and version; a plain input reports its own size as
  // both sizes, since it is copied unchanged.
  if (isArchive) {
    record.CompressedSize = header.CompressedSize;
    record.UncompressedSize = header.UncompressedSize;
    record.FileDate = header.FileDate;
    record.Version = header.Version;
  } else {
    record.CompressedSize = plainSize;
    record.UncompressedSize = plainSize;
    record.FileDate = date;
    record.Version = version;
  }
}

struct CompressedInput {
  std::string fileName;
  std::string storedName;
};

// When the requested file is missing its compressed name is tried; the archive found there
// must hold the requested file.
CompressedInput FindCompressedInput(const std::string& requested) {
  // For README.TXT the file README.TX~ is read; unless its stored name has the same name part as
  // the request, WrongCompressedFile is thrown.
  CompressedInput found{MakeCompressedName(requested), {}};
  found.storedName = GetStoredName(found.fileName);
  if (!platform::SameFileName(ExtractFileName(found.storedName), ExtractFileName(requested))) {
    throw WrongCompressedFile(found.storedName);
  }
  return found;
}

}  // namespace

std::int32_t LZDecompressFile(std::string inFileName, std::string outFileName,
                              const TLZConfirmProc& confirmProc, const TLZReportProc& reportProc) {
  TLZReportRec record;
  LZContext context;
  // The buffers are allocated before any argument is checked.
  if (!context.AllocateLZBuffers()) throw LZInitialisationFailed();
  if (inFileName.empty() || outFileName.empty()) throw InvalidLZParameters();
  // Both names are expanded before the SameFileName test below.
  inFileName = platform::ExpandFileName(inFileName);
  outFileName = platform::ExpandFileName(outFileName);
  if (platform::SameFileName(inFileName, outFileName)) throw SameInputAndOutput(inFileName);
  if (!platform::FileExists(inFileName)) {
    inFileName = FindCompressedInput(inFileName).fileName;
    // The substitute may be the very file asked for as output.
    if (platform::SameFileName(inFileName, outFileName)) throw SameInputAndOutput(inFileName);
  }
  // Taken before the input is opened; it becomes the output's date when the input is plain.
  const std::uint32_t date = FileDateByName(inFileName);

  platform::File input = platform::File::OpenInput(inFileName);
  TLZHeader header;
  const bool isArchive = ReadLZHeader(input, header);
  // The whole file's size, header included; used only for a plain input.
  const auto plainSize = platform::RangeChecked<std::int32_t>(input.Size());

  // Only an existing output raises the question; the record then names the content (the stored
  // name for an archive) and carries the file's version text.
  if (platform::FileExists(outFileName)) {
    record.FileName = isArchive ? header.FileName.Text() : inFileName;
    DescribeInput(record, isArchive, header, plainSize, date, GetFileVersionText(inFileName));
    if (confirmProc) {
      // 0 skips, 2 aborts and any other reply overwrites; with no confirmProc the output is
      // replaced without asking.
      const std::uint8_t reply = confirmProc(record, outFileName);
      if (reply == ConfirmSkip) return LZSkipped;
      if (reply == ConfirmAbort) throw platform::EAbort();
    }
  }
  // The record is rebuilt for the progress reports: it now names the output and its version is
  // "0".
  record.FileName = outFileName;
  DescribeInput(record, isArchive, header, plainSize, date, CountedString<8>("0"));
  context.CurrentReport = record;

  platform::File output = platform::File::CreateOutput(outFileName);
  context.input = &input;
  context.output = &output;
  if (!isArchive) header.FileDate = date;
  return WriteOutput(output, header.FileDate, record, reportProc, [&] {
    if (reportProc) reportProc(record, ReportStart);
    context.CurrentReportProc = reportProc;
    // -1 copies to the end; each block is reported after it is written.
    if (!isArchive) return MyFCopy(context, input, output, -1, true);
    // InPos equal to InCount marks the input buffer empty, so the first read fetches a block.
    context.InPos = LZBlockSize;
    context.InCount = LZBlockSize;
    context.OutPos = 0;
    // The encoder matches against a zero-filled window before the first byte, so decoding needs
    // the same zeros.
    std::ranges::fill(context.WorkArea->RingBuffer, 0);
    // The stream starts right after the 43-byte header.
    input.Seek(LZHeaderSize, platform::SeekOrigin::Begin);
    context.ReportOnWrite = true;
    LZDecode(context);
    return context.TotalWritten;
  });
}

std::int32_t LZDecompressFileDefault(std::string inFileName, const TLZConfirmProc& confirmProc,
                                     const TLZReportProc& reportProc) {
  // An empty name does nothing and returns 0, where LZDecompressFile would throw.
  if (inFileName.empty()) return 0;
  std::string stored;
  if (!platform::FileExists(inFileName)) {
    CompressedInput found = FindCompressedInput(inFileName);
    inFileName = std::move(found.fileName);
    stored = std::move(found.storedName);
  } else {
    stored = GetStoredName(inFileName);
  }
  // A stored name that ends in a separator names no file.
  stored = ExtractFileName(stored);
  // A stored name such as "DIR\" leaves nothing here, and 0 is returned.
  if (stored.empty()) return 0;
  inFileName = platform::ExpandFileName(inFileName);
  // Refuses plain files (their stored name is their own) and archives storing their own name.
  if (platform::SameFileName(ExtractFileName(inFileName), stored)) {
    throw SameInputAndOutput(inFileName);
  }
  // The output goes beside the input: C:\A\README.TX~ storing README.TXT expands to
  // C:\A\README.TXT.
  return LZDecompressFile(inFileName, ExtractFilePath(inFileName) + stored, confirmProc,
                          reportProc);
}

std::int32_t LZExpandStream(platform::File& input, std::int64_t length,
                            const std::function<void(std::span<const std::uint8_t>)>& sink) {
  LZContext context;
  if (!context.AllocateLZBuffers()) throw LZInitialisationFailed();
  context.input = &input;
  // A negative length is treated as 0.
  context.inputLeft = std::max<std::int64_t>(length, 0);
  context.outputSink = sink;
  // The same zero-filled window as for file expansion.
  std::ranges::fill(context.WorkArea->RingBuffer, 0);
  LZDecode(context);
  return context.TotalWritten;
}

}  // namespace lz
