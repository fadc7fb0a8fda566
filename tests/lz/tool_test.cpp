/*
 * Runs the command-line tool in-process through RunTool, feeding answers from a string and
 * capturing its output, error text and exit status. The tests cover usage errors (status 2),
 * failures (status 1) whose messages name their file, the overwrite question and the progress bar.
 * They also cover the refusal of outputs that are the input or are no regular files, and check
 * that a failed, refused or interrupted run leaves an old output as it was and no other file
 * behind. WriteSample makes the shared HEX text and archive first; Listing, HeaderOf and Count
 * inspect the results.
 */
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lz/lz_header.h"
#include "platform/little_endian.h"
#include "tests/lz/lz_files.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/sample_data.h"
#include "tools/tessary-lz/lz_tool.h"

namespace lz_tool {
namespace {

using testing_support::Bytes;
using testing_support::FileSizeLimit;
using testing_support::ReadBytes;
using testing_support::TempFolder;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class LZTool : public ::testing::Test {
 protected:
  // Builds the tool's streams from strings: answers become its input, and its output and error
  // text return with the exit status. The defaults give a non-interactive run with progress
  // allowed.
  ToolRun Tool(std::vector<std::string> arguments, const std::string& answers = "",
               bool interactive = false, bool showProgress = true) {
    std::istringstream in(answers);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunTool(arguments, {in, out, err, interactive, showProgress});
    return {status, out.str(), err.str()};
  }
  std::string Text(const std::string& name) const {
    const Bytes bytes = ReadBytes(folder_.Path(name));
    return std::string(bytes.begin(), bytes.end());
  }
  // Everything in the folder, by name: a leftover shows here.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    // directory_iterator leaves out . and .., and sorting gives a fixed order to compare against.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Root()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // An HEX text of some blocks and its archive, made by the tool itself.
  void WriteSample() {
    folder_.Write("big.hex", testing_support::IntelHexText(200000, 9));
    // An ASSERT in a void helper only returns from the helper, so the calling test goes on and a
    // failed sample also shows as later failures.
    ASSERT_EQ(Tool({"compress", folder_.Path("big.hex"), folder_.Path("big.lz")}).status, 0);
  }
  static lz::TLZHeader HeaderOf(const Bytes& archive) {
    // Copies the first LZHeaderSize bytes without a length check, so the archive must hold at
    // least that many.
    std::array<std::uint8_t, lz::LZHeaderSize> bytes{};
    std::copy_n(archive.begin(), bytes.size(), bytes.begin());
    return lz::DecodeLZHeader(bytes);
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Searching again one past each hit counts overlapping hits: "aaa" holds "aa" twice.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  TempFolder folder_;
};

// A stream that sends the process a signal at the first character written to it: given as the
// tool's error stream, in the middle of the work, when the progress bar first shows.
class SignalOnWrite : public std::streambuf {
 public:
  explicit SignalOnWrite(int signal) : signal_(signal) {}

 protected:
  // With no put area set, the stream calls overflow for every character, so the very first write
  // raises the signal; under SIGINT's default action the process ends there.
  int overflow(int c) override {
    ::raise(signal_);
    return c;
  }

 private:
  int signal_;
};

TEST_F(LZTool, WrongUsageExitsWithTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Every message goes to err with the tool's name and a hint at --help, and nothing goes to out.
  // A --fast before the command counts as an unexpected argument.
  const std::vector<Case> cases = {
      {{}, "no command given (compress, expand or info)"},
      {{"squeeze", "a"}, "unknown command \"squeeze\" (compress, expand or info)"},
      {{"compress"}, "IN is required"},
      {{"compress", "a", "b", "c"}, "The following argument was not expected: c"},
      {{"info", "a", "b"}, "The following argument was not expected: b"},
      {{"--fast", "compress", "a"}, "The following argument was not expected: --fast"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tessary-lz: " + c.message + "\nRun 'tessary-lz --help' for more.\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(LZTool, CompressesExpandsAndDescribes) {
  const Bytes hex = testing_support::IntelHexText(100000, 9);
  folder_.Write("image.hex", hex);
  ToolRun run = Tool({"compress", folder_.Path("image.hex")});
  ASSERT_EQ(run.status, 0) << run.err;
  // With no output name, the archive takes the input's name with the extension's last character
  // replaced by ~: image.hex gives image.he~.
  EXPECT_NE(run.out.find("image.he~"), std::string::npos);
  const std::string size = std::to_string(hex.size());
  // The bar's last state reads 100% with the bytes read over the input's size.
  EXPECT_NE(run.err.find("100% " + size + "/" + size + " bytes"), std::string::npos);

  run = Tool({"info", folder_.Path("image.he~")});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("FileName:         image.hex"), std::string::npos);
  EXPECT_NE(run.out.find("UncompressedSize: " + size), std::string::npos);
  // A file without an archive header is reported as not an archive on out.
  EXPECT_NE(Tool({"info", folder_.Path("image.hex")}).out.find("not an archive"),
            std::string::npos);

  run = Tool({"expand", folder_.Path("image.he~"), folder_.Path("copy.hex")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(folder_.Path("copy.hex")), hex);
}

// A bar only for inputs of more than one block, and only on a terminal.
TEST_F(LZTool, NoBarForSmallInputsOrWhereNobodyWatches) {
  folder_.Write("small", "small");
  // Five bytes fit in one block, so no bar shows although progress is allowed.
  ToolRun run = Tool({"compress", folder_.Path("small"), folder_.Path("small.z")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  folder_.Write("big", testing_support::IntelHexText(100000, 9));
  // With progress not allowed, even a large input writes nothing to err.
  run = Tool({"compress", folder_.Path("big"), folder_.Path("big.z")}, "", false, false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// A failure names the file it is about, the output included, never the file in the making.
TEST_F(LZTool, FailuresNameTheirFile) {
  folder_.Write("in", "contents");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::string missing = folder_.Path("missing");
  // An output inside a folder that does not exist.
  const std::string noFolder = folder_.Path("no-folder/out");
  const std::vector<Case> cases = {
      {{"compress", missing}, "compress " + missing + ": File not found: " + missing},
      {{"info", missing}, "info " + missing + ": File not found: " + missing},
      {{"compress", folder_.Path("in"), noFolder},
       "compress " + folder_.Path("in") + ": cannot write beside " + noFolder + ": Path not found"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tessary-lz: " + c.message + "\n");
  }
  {
    // With file sizes limited to 5 bytes, writing the archive fails, and the message names out as
    // it was given.
    const FileSizeLimit full(5);
    const ToolRun run = Tool({"compress", folder_.Path("in"), folder_.Path("out")});
    EXPECT_EQ(run.err, "tessary-lz: compress " + folder_.Path("in") +
                           ": Disk write error: " + folder_.Path("out") + "\n");
  }
}

TEST_F(LZTool, ErrorsExitWithOneAndTheirMessage) {
  ToolRun run = Tool({"expand", folder_.Path("missing")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("File not found"), std::string::npos);
  folder_.Write("plain", "plain");
  run = Tool({"expand", folder_.Path("plain")});
  EXPECT_EQ(run.status, 1);
  // Expanding a plain file without an output name ends in the same refusal as an output that is
  // the input.
  EXPECT_NE(run.err.find("specified for both Input and Output"), std::string::npos);
}

TEST_F(LZTool, OverwriteQuestion) {
  folder_.Write("in", "new contents");
  struct Case {
    const char* command;
    const char* answers;
    bool interactive;
    bool yes;
    int status;
    bool replaced;
  };
  // y overwrites and n skips, both with status 0. The answer a, no answer at all, or a
  // non-interactive run fails with status 1 and keeps old, while --yes overwrites without asking.
  // For expand, an unknown answer asks again, and the y after it overwrites.
  const Case cases[] = {
      {"compress", "y\n", true, false, 0, true},     {"compress", "n\n", true, false, 0, false},
      {"compress", "a\n", true, false, 1, false},    {"compress", "", true, false, 1, false},
      {"compress", "", false, false, 1, false},      {"compress", "", false, true, 0, true},
      {"expand", "what\ny\n", true, false, 0, true}, {"expand", "n\n", true, false, 0, false},
      {"expand", "a\n", true, false, 1, false},      {"expand", "", false, false, 1, false},
      {"expand", "", false, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.answers);
    folder_.Write("out", "old");
    std::vector<std::string> arguments = {c.command, folder_.Path("in"), folder_.Path("out")};
    if (c.yes) arguments.insert(arguments.begin(), "--yes");
    const ToolRun run = Tool(arguments, c.answers, c.interactive);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(Text("out") != "old", c.replaced);
    // The question shows on err only in interactive runs without --yes.
    EXPECT_EQ(run.err.find("Overwrite?") != std::string::npos, c.interactive && !c.yes);
  }
}

TEST_F(LZTool, EmptyFileNamesAreWrongUsage) {
  const std::string file = folder_.Write("file", "file");
  const std::vector<std::vector<std::string>> cases = {
      {"expand", ""}, {"compress", ""}, {"info", ""}, {"compress", file, ""}, {"expand", file, ""},
  };
  for (const auto& arguments : cases) {
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_NE(run.err.find(": an empty file name\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// Whatever the names, an output that is the input is refused and the input kept.
TEST_F(LZTool, AnOutputThatIsTheInputIsRefused) {
  WriteSample();
  const Bytes hex = ReadBytes(folder_.Path("big.hex"));
  const Bytes archive = ReadBytes(folder_.Path("big.lz"));
  // Three other names for the same input: d links to the folder itself, sub/.. leads back, and
  // hard.lz is a hard link to big.lz.
  std::filesystem::create_directory_symlink(".", folder_.Path("d"));
  std::filesystem::create_directory(folder_.Path("sub"));
  std::filesystem::create_hard_link(folder_.Path("big.lz"), folder_.Path("hard.lz"));
  const std::vector<std::vector<std::string>> cases = {
      {"expand", "big.lz", "d/big.lz"},
      {"expand", "big.lz", "sub/../big.lz"},
      {"expand", "big.lz", "hard.lz"},
      {"compress", "big.hex", "d/big.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[2]);
    // --yes rules out the overwrite question, so only the refusal can stop the run.
    const ToolRun run = Tool({"--yes", c[0], folder_.Path(c[1]), folder_.Path(c[2])});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("specified for both Input and Output"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(folder_.Path("big.lz")), archive);
    EXPECT_EQ(ReadBytes(folder_.Path("big.hex")), hex);
  }
}

TEST_F(LZTool, AFailedWriteKeepsTheOldOutput) {
  WriteSample();
  const std::vector<std::vector<std::string>> cases = {
      {"expand", "big.lz"},
      {"compress", "big.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    folder_.Write("keep", "old contents");
    ToolRun run;
    {
      // The limit is scoped to the run alone, so the checks after it read and list files freely.
      const FileSizeLimit full(20000);
      run = Tool({"--yes", c[0], folder_.Path(c[1]), folder_.Path("keep")});
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Disk write error"), std::string::npos) << run.err;
    EXPECT_EQ(Text("keep"), "old contents");
    // Only the three files from before remain: no partial output is left under any name.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"big.hex", "big.lz", "keep"}));
  }
}

// Interrupted, the tool leaves no partial output under any name; an old output stays.
TEST_F(LZTool, InterruptedLeavesNothingBehind) {
  WriteSample();
  for (const std::string command : {"compress", "expand"}) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(command + (existing ? " over an old output" : ""));
      if (existing) folder_.Write("out", "old contents");
      const std::string input = folder_.Path(command == "compress" ? "big.hex" : "big.lz");
      // EXPECT_EXIT runs the block in a child process. There the first bar output raises SIGINT,
      // and the test requires the child to die of it. The listing then shows what the killed run
      // left.
      EXPECT_EXIT(
          {
            SignalOnWrite interrupt(SIGINT);
            std::ostream err(&interrupt);
            std::istringstream in;
            std::ostringstream out;
            RunTool({"--yes", command, input, folder_.Path("out")}, {in, out, err, false, true});
          },
          ::testing::KilledBySignal(SIGINT), "");
      std::vector<std::string> expected = {"big.hex", "big.lz"};
      if (existing) expected.push_back("out");
      EXPECT_EQ(Listing(), expected);
      if (existing) {
        EXPECT_EQ(Text("out"), "old contents");
      }
      // Removed so the next case starts without out unless that case writes one.
      std::filesystem::remove(folder_.Path("out"));
    }
  }
}

// The header's size is all that tells a damaged or cut-short archive from a good one.
TEST_F(LZTool, AnArchiveThatBreaksItsPromiseIsNotExpanded) {
  WriteSample();
  const Bytes good = ReadBytes(folder_.Path("big.lz"));
  const std::int32_t size = HeaderOf(good).UncompressedSize;
  struct Case {
    const char* what;
    std::int32_t promised;
    std::size_t archiveLength;
  };
  // 13252 is below the real size and 20000000 above it; the cut-short case keeps the true size but
  // only half the bytes.
  const Case cases[] = {
      {"promises more", 20000000, good.size()},
      {"promises less", 13252, good.size()},
      {"cut short", size, good.size() / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes archive(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.archiveLength));
    // Offset 13 holds the UncompressedSize that HeaderOf read above.
    platform::WriteLittleEndian32(archive, 13, static_cast<std::uint32_t>(c.promised));
    folder_.Write("bad.lz", archive);
    folder_.Write("out", "old contents");
    const ToolRun run = Tool({"--yes", "expand", folder_.Path("bad.lz"), folder_.Path("out")});
    EXPECT_EQ(run.status, 1);
    // The message quotes the promised size, and out keeps its old contents.
    EXPECT_NE(run.err.find("promises " + std::to_string(c.promised) + " bytes"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Text("out"), "old contents");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"bad.lz", "big.hex", "big.lz", "out"}));
  }
}

// The bar follows the input, whose size no header can misstate, and shows 100 % once.
TEST_F(LZTool, TheBarCountsTheInputRead) {
  WriteSample();
  Bytes lying = ReadBytes(folder_.Path("big.lz"));
  // This copy promises 13252 bytes, fewer than it holds.
  platform::WriteLittleEndian32(lying, 13, 13252);
  folder_.Write("lying.lz", lying);
  for (const std::string input : {"big.hex", "big.lz", "lying.lz"}) {
    SCOPED_TRACE(input);
    const std::string command = input == "big.hex" ? "compress" : "expand";
    const ToolRun run =
        Tool({"--yes", command, folder_.Path(input), folder_.Path("out")}, "", false);
    // The expected total is the input's size on disk, whatever its header says, and exactly one
    // 100% line shows.
    const std::string size = std::to_string(std::filesystem::file_size(folder_.Path(input)));
    EXPECT_EQ(Count(run.err, "100% " + size + "/" + size + " bytes"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "100%"), 1u) << run.err;
  }
}

TEST_F(LZTool, RefusesOutputsThatAreNoFiles) {
  WriteSample();
  ::mkfifo(folder_.Path("fifo").c_str(), 0600);
  std::filesystem::create_directory(folder_.Path("folder"));
  for (const std::string output : {"fifo", "folder"}) {
    const ToolRun run = Tool({"--yes", "expand", folder_.Path("big.lz"), folder_.Path(output)});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
  }
  // The pipe is still a pipe, and nothing was created beside it.
  EXPECT_TRUE(std::filesystem::is_fifo(folder_.Path("fifo")));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"big.hex", "big.lz", "fifo", "folder"}));
}

// Archives hold names in code page 1252, at most 12 characters; this system's names are UTF-8.
TEST_F(LZTool, NamesCrossIntoAndOutOfCodePage1252) {
  struct Case {
    std::string name;        // as given, UTF-8
    std::string compressed;  // the default archive name
    std::string stored;      // in the archive's header
    std::string expanded;    // the name the archive expands to
  };
  // Eight characters fit code page 1252 at one byte each. A longer name is cut to 12 bytes and
  // loses its extension, and characters outside 1252 become _. In daten.hä the whole ä, two UTF-8
  // bytes, is replaced by ~. Expanding turns the stored bytes back into UTF-8.
  const Case cases[] = {
      {"\u00C4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4.hex",
       "\u00C4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4.he~",
       "\xC4\xE4\xE4\xE4\xE4\xE4\xE4\xE4.hex",
       "\u00C4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4.hex"},
      {"\u00DCberlange-Datei.hex", "\u00DCberlange-Datei.he~",
       "\xDC"
       "berlange-Da",
       "\u00DC"
       "berlange-Da"},
      {"\u65E5\u672C.hex", "\u65E5\u672C.he~", "__.hex", "__.hex"},
      {"daten.h\u00E4", "daten.h~", "daten.h\xE4", "daten.h\u00E4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.Write(c.name, "contents of " + c.name);
    ToolRun run = Tool({"compress", folder_.Path(c.name)});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes archive = ReadBytes(folder_.Path(c.compressed));
    ASSERT_GE(archive.size(), lz::LZHeaderSize);
    EXPECT_EQ(HeaderOf(archive).FileName.Text(), c.stored);
    EXPECT_NE(
        Tool({"info", folder_.Path(c.compressed)}).out.find("FileName:         " + c.expanded),
        std::string::npos);

    // Removed first: in three of the four cases the expanded name is the input's own, and an
    // existing output would stop this non-interactive run with status 1.
    std::filesystem::remove(folder_.Path(c.name));
    run = Tool({"expand", folder_.Path(c.compressed)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text(c.expanded), "contents of " + c.name);
    std::filesystem::remove(folder_.Path(c.expanded));
    std::filesystem::remove(folder_.Path(c.compressed));
  }
}

}  // namespace
}  // namespace lz_tool
