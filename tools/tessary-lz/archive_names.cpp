#include "tools/tessary-lz/archive_names.h"

#include "lz/lz_file_info.h"
#include "lz/lz_names.h"
#include "text/cp1252.h"

namespace lz_tool {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsLeadByte(char c) {
  return static_cast<unsigned char>(c) >= 0xC0;
}

}  // namespace

std::string CompressedFileName(const std::string& fileName) {
  std::string compressed = lz::MakeCompressedName(fileName);
  // The codec marks the extension's last byte (the name keeps its length); the rest of a
  // character of several bytes goes with it.
  if (compressed.size() == fileName.size()) {
    const std::size_t last = fileName.size() - 1;
    std::size_t start = last;
    while (start > 0 && IsContinuationByte(fileName[start]))
      --start;
    if (start < last && IsLeadByte(fileName[start])) compressed.erase(start, last - start);
  }
  return compressed;
}

std::string StoredFileName(const lz::TLZHeader& header) {
  return text::ToUtf8(header.FileName.Text());
}

void StoreCodePageName(const std::string& archive, const std::string& fileName) {
  lz::RewriteStoredName(archive, text::FileNameToCodePage(lz::ExtractFileName(fileName)));
}

}  // namespace lz_tool
