/*
 * Declares the tool's command line on a CLI11 app, which fills one CommandLine that the caller
 * reads after parsing. The top level carries the usage, help texts, a --yes flag and a hidden
 * catch-all word. Three subcommands follow. Each subcommand records its Command in a callback and
 * binds its file arguments to the shared input and output fields. Only one subcommand is parsed in
 * a run, so these shared fields never receive two commands' values.
 */
#include "tools/tessary-lz/command_line.h"

#include "platform/cli/tool_cli.h"

namespace lz_tool {
namespace {

constexpr const char* Usage =
    "Usage: tessary-lz [--yes] compress IN [OUT]\n"
    "  or:  tessary-lz [--yes] expand IN [OUT]\n"
    "  or:  tessary-lz info FILE\n";

constexpr const char* Description =
    "Compresses files into LZ archives, expands them, and shows an archive's header.";

// Shown in the top-level help only. DeclareCommand gives each subcommand an empty footer of its
// own.
constexpr const char* Footer =
    "compress IN [OUT] writes the archive of IN to OUT; without OUT, to IN's name with the last\n"
    "character of its extension replaced by '~' (README.TXT gives README.TX~). An archive is\n"
    "copied as it is.\n"
    "\n"
    "expand IN [OUT] expands the archive IN into OUT; without OUT, into IN's folder under the\n"
    "name stored in the archive. A missing IN is looked for under its compressed name; a file\n"
    "that is no archive is copied.\n"
    "\n"
    "info FILE prints the header fields of the archive FILE, or \"not an archive\".\n"
    "\n"
    "An existing output is replaced only after a question on the terminal (y: overwrite,\n"
    "n: skip, a: abort); when standard input is no terminal, only with --yes. The output is\n"
    "written under a temporary name beside it and renamed when complete: on any error, and\n"
    "when interrupted (SIGINT, SIGTERM, SIGHUP), nothing is left behind and an existing output\n"
    "stays as it was. An output that is the input (under any name, through links or \"..\"),\n"
    "a folder, a device, a FIFO or a read-only file is refused. An archive that expands to\n"
    "another size than its header promises is damaged: nothing is written and the status is 1.\n"
    "\n"
    "Archives store file names in code page 1252, cut to 12 characters; a character the code\n"
    "page lacks is stored as '_'. Stored names are expanded to UTF-8 file names.\n"
    "\n"
    "Inputs of more than one 32000-byte block show a progress bar on standard error when it is\n"
    "a terminal: the bytes of the input read so far.\n"
    "\n"
    "Exit status: 0 success (also a skipped file), 1 codec or file error, or abort,\n"
    "2 wrong usage.";

// CLI11 takes "" for a file name; the codec would make it the working folder's.
const CLI::Validator FileName(
    [](const std::string& name) { return name.empty() ? "an empty file name" : std::string(); }, "",
    "file name");

// The FileName check refuses an empty argument. An optional argument that is not given leaves
// target as it was, so OUT keeps its prior value when omitted.
void DeclareFile(CLI::App& command, const char* name, std::string& target, const char* what,
                 bool required) {
  CLI::Option* option = command.add_option(name, target, what)->check(FileName);
  if (required) option->required();
}

CLI::App* DeclareCommand(CLI::App& cli, CommandLine& line, Command command, const char* name,
                         const char* description) {
  CLI::App* sub = cli.add_subcommand(name, description);
  sub->group("Commands");
  sub->footer("");
  // The same flag is declared at the top level, bound to the same field, so --yes counts whether
  // it comes before or after the command word.
  sub->add_flag("-y,--yes", line.assumeYes, "Replace an existing output without asking");
  // The callback keeps a reference to line, so line must outlive parsing. It runs only when this
  // subcommand is given; without one, line.command keeps its earlier value.
  sub->callback([&line, command] { line.command = command; });
  return sub;
}

}  // namespace

void DeclareCommandLine(CLI::App& cli, CommandLine& line) {
  tool_cli::SetUsage(cli, Usage);
  cli.description(Description);
  cli.footer(Footer);
  cli.add_flag("-y,--yes", line.assumeYes, "Replace an existing output without asking");
  // Hidden: it only catches a word that is no command.
  cli.add_option_function<std::string>(
         "COMMAND",
         [](const std::string& word) {
           // Subcommand names are matched before this positional, so only an unknown word reaches
           // here; throwing makes parsing fail with this message.
           throw CLI::ValidationError("unknown command \"" + word +
                                      "\" (compress, expand or info)");
         })
      ->group("");

  // IN of every subcommand writes to line.input, and OUT of compress and expand to line.output.
  CLI::App* compress =
      DeclareCommand(cli, line, Command::Compress, "compress", "Write the archive of IN to OUT");
  DeclareFile(*compress, "IN", line.input, "The file to compress", true);
  DeclareFile(*compress, "OUT", line.output, "The archive to write", false);

  CLI::App* expand =
      DeclareCommand(cli, line, Command::Expand, "expand", "Expand the archive IN into OUT");
  DeclareFile(*expand, "IN", line.input, "The archive to expand", true);
  DeclareFile(*expand, "OUT", line.output, "The file to write", false);

  CLI::App* info =
      DeclareCommand(cli, line, Command::Info, "info", "Print the header fields of FILE");
  DeclareFile(*info, "FILE", line.input, "The archive to describe", true);
}

}  // namespace lz_tool
