/*
 * Routes LZObj's requests to the file functions: with no input name they return LZSkipped, an
 * empty output name picks the Default variant that derives the output, and otherwise both names
 * are passed on.
 */
#include "lz/lz_obj.h"

#include "lz/lz_compress.h"
#include "lz/lz_decompress.h"

namespace lz {

std::int32_t LZObj::Compress() {
  if (!HasInFileName()) return LZSkipped;
  if (OutFileName.empty()) return LZCompressFileDefault(InFileName, ConfirmProc, ReportProc);
  return LZCompressFile(InFileName, OutFileName, ConfirmProc, ReportProc);
}

std::int32_t LZObj::Decompress() {
  if (!HasInFileName()) return LZSkipped;
  if (OutFileName.empty()) return LZDecompressFileDefault(InFileName, ConfirmProc, ReportProc);
  return LZDecompressFile(InFileName, OutFileName, ConfirmProc, ReportProc);
}

}  // namespace lz
