/*
 * Checks that the LZ codec carries a DOS date and time from input to output. Compression stores
 * the input's write time in the archive and also gives it to the archive file. Expansion sets the
 * output's time from the date stored in the archive, and a plain copy keeps its input's time.
 * Dated writes a file and stamps it, and DateOf reads a file's time back by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "lz/lz_file_info.h"
#include "platform/files.h"
#include "tests/lz/lz_files.h"

namespace lz {
namespace {

constexpr std::uint32_t StoredDate = 0x2F8F6C21;  // 2003-12-15 13:33:02
constexpr std::uint32_t InputDate = 0x52C37A10;   // 2021-06-03 15:16:32

class Dates : public LZFiles {
 protected:
  std::string Dated(const std::string& name, const Bytes& bytes, std::uint32_t date) {
    const std::string path = folder_.Write(name, bytes);
    platform::File file = platform::File::OpenInput(path);
    EXPECT_TRUE(file.SetLastWriteDosDateTime(date));
    return path;
  }
  static std::uint32_t DateOf(const std::string& path) { return FileDateByName(path); }
};

TEST_F(Dates, TheArchiveCarriesTheInputsDateAndGivesItToTheExpandedFile) {
  const std::string in = Dated("in", Bytes(1000, 'x'), InputDate);
  LZCompressFile(in, folder_.Path("archive"), nullptr, nullptr);
  // The archive file itself gets the input's time, not the time it was written.
  EXPECT_EQ(DateOf(folder_.Path("archive")), InputDate);
  LZDecompressFile(folder_.Path("archive"), folder_.Path("out"), nullptr, nullptr);
  EXPECT_EQ(DateOf(folder_.Path("out")), InputDate);
}

TEST_F(Dates, ExpansionUsesTheStoredDateNotTheArchiveFilesDate) {
  Bytes archive = ArchiveOf({0x01, 'x'});
  // Writes the stored date into header bytes 21 to 24, low byte first.
  archive[21] = StoredDate & 0xFF;
  archive[22] = StoredDate >> 8 & 0xFF;
  archive[23] = StoredDate >> 16 & 0xFF;
  archive[24] = StoredDate >> 24;
  // The archive file gets a different date, so the check can tell which date the expansion used.
  const std::string in = Dated("archive", archive, InputDate);
  LZDecompressFile(in, folder_.Path("out"), nullptr, nullptr);
  EXPECT_EQ(DateOf(folder_.Path("out")), StoredDate);
  // Compressing an archive copies it, and the copy too carries the stored date.
  LZCompressFile(in, folder_.Path("copy"), nullptr, nullptr);
  EXPECT_EQ(DateOf(folder_.Path("copy")), StoredDate);
  EXPECT_EQ(ReadBytes(folder_.Path("copy")), archive);
}

TEST_F(Dates, APlainCopyCarriesTheInputsDate) {
  const std::string in = Dated("plain", Bytes{'p'}, InputDate);
  // An input without the archive signature is copied as is and keeps its own date.
  LZDecompressFile(in, folder_.Path("out"), nullptr, nullptr);
  EXPECT_EQ(DateOf(folder_.Path("out")), InputDate);
}

TEST_F(Dates, AnInvalidStoredDateLeavesTheFilesOwnTime) {
  const std::string in = folder_.Write("archive", ArchiveOf({0x01, 'x'}));  // FileDate 0
  LZDecompressFile(in, folder_.Path("out"), nullptr, nullptr);
  // A stored date of 0 is not applied, so the output keeps the nonzero time it got when written.
  EXPECT_NE(DateOf(folder_.Path("out")), 0u);
  // FileDateByName gives 0 for a name that does not exist.
  EXPECT_EQ(DateOf(folder_.Path("missing")), 0u);
}

}  // namespace
}  // namespace lz
