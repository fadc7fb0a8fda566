/*
 * Compresses one file into an archive. LZCompressFile allocates the context's buffers, checks the
 * names, and gathers the input's name, date, size and version into a report record. It asks
 * confirmProc before replacing an existing output, then opens both files into an LZContext and
 * hands the work to WriteOutput. Inside that callback, an input that already reads as an archive
 * is copied by MyFCopy. Any other input gets a header from MakeHeader, and WriteArchive writes
 * that header, runs LZEncode, and writes the header again with the compressed size.
 */
#include "lz/lz_compress.h"

#include <utility>

#include "lz/lz_context.h"
#include "lz/lz_encode.h"
#include "lz/lz_errors.h"
#include "lz/lz_file_info.h"
#include "lz/lz_names.h"
#include "lz/lz_output.h"
#include "lz/my_fcopy.h"
#include "platform/checked.h"
#include "platform/files.h"

namespace lz {
namespace {

TLZHeader MakeHeader(const std::string& inFileName, std::uint32_t date,
                     const TLZReportRec& record) {
  TLZHeader header;
  header.FileName = CountedString<12>(ExtractFileName(inFileName));
  header.FileDate = date;
  header.Signature = CountedString<8>(LZSignature);
  header.UncompressedSize = record.UncompressedSize;
  header.Version = record.Version;
  return header;
}

std::int32_t WriteArchive(LZContext& context, TLZHeader& header) {
  platform::File& output = *context.output;
  output.Write(EncodeLZHeader(header));
  // InPos equal to InCount makes the first GetInByte find the block spent and read one. The work
  // area is reset so that no ring or tree state carries over from an earlier use of the context.
  context.InPos = LZBlockSize;
  context.InCount = LZBlockSize;
  context.OutPos = 0;
  *context.WorkArea = LZWorkArea{};
  // Progress is reported as input blocks are read, so the report counts uncompressed bytes.
  context.ReportOnWrite = false;
  LZEncode(context);
  // Until this point the header says CompressedSize 0: a cut-short archive stays recognisable.
  header.CompressedSize = context.TotalWritten;
  output.Seek(0, platform::SeekOrigin::Begin);
  output.Write(EncodeLZHeader(header));
  // The result counts the stream and the header, e.g. 1000 stream bytes give 1000 + LZHeaderSize,
  // added with an overflow check.
  return platform::CheckedAdd(context.TotalWritten, static_cast<std::int32_t>(LZHeaderSize));
}

}  // namespace

std::int32_t LZCompressFile(std::string inFileName, std::string outFileName,
                            const TLZConfirmProc& confirmProc, const TLZReportProc& reportProc) {
  TLZReportRec record;
  LZContext context;
  // Buffers come first, so an allocation failure is reported ahead of an empty name.
  if (!context.AllocateLZBuffers()) throw LZInitialisationFailed();
  if (inFileName.empty() || outFileName.empty()) throw InvalidLZParameters();
  // Compared in their absolute forms: "a" and "./a" must not be read and replaced at once.
  if (platform::SameFileName(platform::ExpandFileName(inFileName),
                             platform::ExpandFileName(outFileName))) {
    throw SameInputAndOutput(inFileName);
  }
  const std::uint32_t date = FileDateByName(inFileName);

  record.FileName = inFileName;
  record.FileDate = date;
  record.UncompressedSize = FileSizeByName(inFileName);
  record.Version = GetFileVersionText(inFileName);
  // An existing output is offered to confirmProc with the input size as its compressed size; with
  // no confirmProc it is replaced. A missing output is marked by -1.
  if (platform::FileExists(outFileName)) {
    record.CompressedSize = record.UncompressedSize;
    if (confirmProc && confirmProc(record, outFileName) != ConfirmOverwrite) return LZSkipped;
  } else {
    record.CompressedSize = -1;
  }
  context.CurrentReport = record;

  platform::File input = platform::File::OpenInput(inFileName);
  platform::File output = platform::File::CreateOutput(outFileName);
  context.input = &input;
  context.output = &output;
  TLZHeader header;
  return WriteOutput(output, header.FileDate, record, reportProc, [&] {
    if (reportProc) reportProc(record, ReportStart);
    context.CurrentReportProc = reportProc;
    // An archive is not compressed twice; the copy keeps the archive's own date.
    if (ReadLZHeader(input, header)) return MyFCopy(context, input, output, -1, false);
    header = MakeHeader(inFileName, date, record);
    return WriteArchive(context, header);
  });
}

std::int32_t LZCompressFileDefault(std::string inFileName, const TLZConfirmProc& confirmProc,
                                   const TLZReportProc& reportProc) {
  // The output name is derived from the input name before the input name is moved into the call.
  std::string outFileName = MakeCompressedName(inFileName);
  return LZCompressFile(std::move(inFileName), std::move(outFileName), confirmProc, reportProc);
}

}  // namespace lz
