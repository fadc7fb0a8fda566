/*
 * Prints the header fields of an LZ archive in readable form. PrintArchiveInfo opens the file and
 * reads its header; when that fails it writes a single "not an archive" line, otherwise one line a
 * field, with the stored name and version passed through Printable and the packed date through
 * DosDateText.
 */
#include "tools/tessary-lz/archive_info.h"

#include <cstdio>
#include <string>

#include "lz/lz_file_info.h"
#include "lz/lz_header.h"
#include "platform/files.h"
#include "text/cp1252.h"
#include "tools/tessary-lz/archive_names.h"

namespace lz_tool {
namespace {

std::string DosDateText(std::uint32_t dos) {
  char text[64];
  // Unpacks the DOS date word: year since 1980 in bits 25-31, month 21-24, day 16-20, hour 11-15,
  // minute 5-10, and halved seconds in bits 0-4, hence the doubling.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u (0x%08X)", 1980 + (dos >> 25),
                dos >> 21 & 0x0F, dos >> 16 & 0x1F, dos >> 11 & 0x1F, dos >> 5 & 0x3F,
                (dos & 0x1F) * 2, dos);
  return text;
}

// A stored name is foreign data: control bytes must not reach the terminal.
std::string Printable(std::string text) {
  for (char& c : text) {
    // Bytes from 0x80 up are kept, as they belong to UTF-8 characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

void PrintArchiveInfo(const std::string& fileName, std::ostream& out) {
  platform::File file = platform::File::OpenInput(fileName);
  lz::TLZHeader header;
  if (!lz::ReadLZHeader(file, header)) {
    out << fileName << ": not an archive\n";
    return;
  }
  out << fileName << ":\n"
      << "  FileName:         " << Printable(StoredFileName(header)) << '\n'
      << "  UncompressedSize: " << header.UncompressedSize << '\n'
      << "  CompressedSize:   " << header.CompressedSize << '\n'
      << "  FileDate:         " << DosDateText(header.FileDate) << '\n'
      << "  Version:          " << Printable(text::ToUtf8(header.Version.Text())) << '\n'
      << "  Archive size:     " << file.Size() << " bytes\n";
}

}  // namespace lz_tool
