/*
 * Runs one tessary-lz command. Info prints an archive's details. Compress and expand resolve the
 * file names, run the codec into a pending file beside the output, and commit that file only when
 * the result checks out. The codec calls back into an overwrite question and into a progress
 * display driven by the input descriptor's offset. Any platform exception becomes one error line
 * with a failure status.
 */
#include "tools/tessary-lz/lz_tool.h"

#include <memory>
#include <optional>

#include "lz/lz_context.h"
#include "lz/lz_errors.h"
#include "lz/lz_obj.h"
#include "platform/cli/tool_cli.h"
#include "platform/exceptions.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/pending_file.h"
#include "tools/tessary-lz/archive_info.h"
#include "tools/tessary-lz/archive_names.h"
#include "tools/tessary-lz/command_line.h"
#include "tools/tessary-lz/input_position.h"
#include "tools/tessary-lz/operation_files.h"
#include "tools/tessary-lz/overwrite_question.h"
#include "tools/tessary-lz/progress_bar.h"

namespace lz_tool {
namespace {

// Draws the bar from the codec's reports: how far the input has been read, of its size.
class ReportDisplay {
 public:
  // The bar is drawn only when standard error is a terminal and the input is larger than
  // LZBlockSize, so a small input finishes with no bar.
  ReportDisplay(const ToolStreams& streams, const OperationFiles& files)
      : err_(streams.err),
        inputSize_(files.inputSize),
        position_(files.input),
        showBar_(streams.showProgress && files.inputSize > lz::LZBlockSize) {}

  // The callback captures this. RunCodec declares the display before the codec, so the display is
  // destroyed after it.
  lz::TLZReportProc Proc() {
    return [this](lz::TLZReportRec&, std::int32_t count) { Report(count); };
  }

 private:
  void Report(std::int32_t count) {
    // ReportStart makes the bar, and ReportEnd ends its line and drops it. Any other report only
    // redraws from the input's current offset, so the bar follows bytes read rather than the count
    // passed in.
    if (count == lz::ReportStart) {
      if (showBar_) bar_ = std::make_unique<ProgressBar>(err_, inputSize_);
    } else if (count == lz::ReportEnd) {
      if (bar_) bar_->Finish();
      bar_.reset();
    } else if (bar_) {
      // When no descriptor of this process is open on the input, this report draws nothing.
      if (const std::optional<std::int64_t> done = position_.Current()) bar_->Show(*done);
    }
  }

  std::ostream& err_;
  std::int64_t inputSize_;
  InputPosition position_;
  bool showBar_;
  std::unique_ptr<ProgressBar> bar_;
};

const char* VerbOf(Command command) {
  return command == Command::Compress ? "compress" : "expand";
}

// A refusal for want of a terminal fails, and so does an abort. A user's no keeps the existing
// file and still succeeds.
int ReportDeclined(const OverwriteQuestion& question, const ToolStreams& streams) {
  const std::string& outName = question.AskedAbout();
  switch (question.LastOutcome()) {
    case OverwriteQuestion::Outcome::Refused:
      streams.err << "tessary-lz: " << outName
                  << " exists; standard input is no terminal to ask, so it is kept (use --yes to"
                     " replace it)\n";
      return tool_cli::ExitFailure;
    case OverwriteQuestion::Outcome::Abort:
      streams.err << "tessary-lz: aborted\n";
      return tool_cli::ExitFailure;
    default:
      streams.out << "skipped " << outName << " (kept the existing file)\n";
      return tool_cli::ExitOk;
  }
}

// The codec writes a pending file beside the output, which takes the output's name only when
// everything went well: an existing output survives every failure and every interruption.
int RunCodec(const CommandLine& line, const ToolStreams& streams) {
  const OperationFiles files = ResolveOperationFiles(line);
  if (files.output.empty()) {
    streams.out << "nothing to expand in " << line.input << '\n';
    return tool_cli::ExitOk;
  }
  // This check happens before the pending file and the codec are made.
  if (platform::SameFile(files.input, files.output)) {
    throw lz::SameInputAndOutput(platform::ExpandFileName(files.input));
  }
  platform::PendingFile pending(files.output);
  // Whether to ask is decided from the real output before the codec runs, since the codec writes
  // to the pending path. A new output is confirmed without asking.
  const bool replacing = platform::FileExists(files.output);
  OverwriteQuestion question(streams.in, streams.err, line.assumeYes, streams.interactive);
  ReportDisplay display(streams, files);
  lz::LZObj codec(files.input, pending.Path());
  codec.ConfirmProc = [&](lz::TLZReportRec&, const std::string&) {
    return replacing ? question.Ask(files.output) : lz::ConfirmOverwrite;
  };
  codec.ReportProc = display.Proc();
  const bool compress = line.command == Command::Compress;

  std::int32_t result;
  try {
    // Every way out of this block comes before Commit, so the pending file never takes the
    // output's name.
    result = compress ? codec.Compress() : codec.Decompress();
  } catch (const platform::EAbort&) {
    streams.err << "tessary-lz: aborted\n";
    return tool_cli::ExitFailure;
  } catch (const platform::EInOutError& error) {
    // The file in the making is the output to whoever reads the message.
    if (error.Path() != pending.Path()) throw;
    throw platform::EInOutError(error.ErrorCode(), error.Message(), files.output);
  }
  // LZSkipped follows a declined confirmation, and nothing is committed.
  if (result == lz::LZSkipped) return ReportDeclined(question, streams);
  // StoreCodePageName runs only for a compression whose input did not read as an archive.
  if (compress && !files.header) StoreCodePageName(pending.Path(), files.input);
  // For example, a header promising 1000 bytes against a result of 600 leaves the pending file
  // uncommitted and fails.
  if (!compress && files.header && result != files.header->UncompressedSize) {
    streams.err << "tessary-lz: expand " << line.input << ": the archive promises "
                << files.header->UncompressedSize << " bytes but holds " << result
                << "; it is damaged or cut short, so " << files.output << " was not written\n";
    return tool_cli::ExitFailure;
  }
  pending.Commit();
  streams.out << (compress ? "compressed " : "expanded ") << line.input << " -> " << files.output
              << ": " << result << " bytes written\n";
  return tool_cli::ExitOk;
}

}  // namespace

int RunTool(const std::vector<std::string>& arguments, const ToolStreams& streams) {
  CLI::App cli{"", "tessary-lz"};
  CommandLine line;
  DeclareCommandLine(cli, line);
  // The lambda runs once parsing has filled line, and a missing command is raised as a usage
  // error.
  return tool_cli::Run(cli, arguments, streams.out, streams.err, [&] {
    if (!line.command) throw tool_cli::UsageError("no command given (compress, expand or info)");
    try {
      if (line.command == Command::Info) {
        PrintArchiveInfo(line.input, streams.out);
        return tool_cli::ExitOk;
      }
      return RunCodec(line, streams);
    } catch (const platform::Exception& failure) {
      // Info needs its own verb here, because VerbOf names every command other than compress
      // "expand".
      const char* verb = line.command == Command::Info ? "info" : VerbOf(*line.command);
      // A file error's text names the file, while other failures print only their message.
      const auto* fileError = dynamic_cast<const platform::EInOutError*>(&failure);
      streams.err << "tessary-lz: " << verb << ' ' << line.input << ": "
                  << (fileError ? fileError->NamingTheFile() : failure.Message());
      // Range and overflow errors get the size hint, since the codec's byte counts are
      // std::int32_t.
      if (dynamic_cast<const platform::ERangeError*>(&failure) != nullptr ||
          dynamic_cast<const platform::EIntOverflow*>(&failure) != nullptr) {
        streams.err << " (files of 2 GB and more are not supported)";
      }
      streams.err << '\n';
      return tool_cli::ExitFailure;
    }
  });
}

}  // namespace lz_tool
