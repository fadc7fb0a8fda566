/*
 * Runs a command-line program under CLI11: parses the words, answers --help and --version, runs
 * the work, and turns usage mistakes and other exceptions into messages on err and exit statuses.
 * HelpFormatter, installed by SetUsage, puts the given usage lines first, wraps descriptions to
 * HelpWidth columns and adds a blank after each comma in option names.
 */
#include "platform/cli/tool_cli.h"

#include <memory>
#include <vector>

namespace tool_cli {
namespace {

constexpr std::size_t HelpWidth = 100;

// Breaks text into lines of at most width characters, at blanks.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string wrapped;
  std::size_t lineStart = 0;
  std::size_t lastBlank = std::string::npos;
  for (const char c : text) {
    wrapped += c;
    if (c == '\n') {
      lineStart = wrapped.size();
      lastBlank = std::string::npos;
    } else if (c == ' ') {
      lastBlank = wrapped.size() - 1;
    }
    // Once the current line is longer than width, its last blank becomes the line break; with no
    // blank on the line, as for a single 120-character word, the line stays longer than width.
    if (wrapped.size() - lineStart > width && lastBlank != std::string::npos) {
      wrapped[lastBlank] = '\n';
      lineStart = lastBlank + 1;
      lastBlank = std::string::npos;
    }
  }
  return wrapped;
}

class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(std::string usage) : usage_(std::move(usage)) { column_width(26); }

  // "-h, --help", as GNU programs and help2man have it.
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    // Searching on from comma + 2 skips the blank just inserted, so "-h,--help" becomes "-h,
    // --help".
    for (std::size_t comma = name.find(','); comma != std::string::npos;
         comma = name.find(',', comma + 2)) {
      name.insert(comma + 1, " ");
    }
    return name;
  }

  std::string make_description(const CLI::App* app) const override {
    return Wrapped(CLI::Formatter::make_description(app), HelpWidth);
  }

  std::string make_option_desc(const CLI::Option* option) const override {
    // Descriptions follow the 26-column name column, so they wrap at 100 - 26 = 74 characters.
    return Wrapped(CLI::Formatter::make_option_desc(option), HelpWidth - get_column_width());
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    // Subcommands and sub-mode output keep CLI11's own layout; only the top-level help starts with
    // usage_.
    if (app->get_parent() != nullptr || mode == CLI::AppFormatMode::Sub) {
      return CLI::Formatter::make_help(app, std::move(name), mode);
    }
    return usage_ + "\n" + make_description(app) + make_positionals(app) + make_groups(app, mode) +
           make_subcommands(app, mode) + "\n" + make_footer(app);
  }

 private:
  std::string usage_;
};

}  // namespace

std::string_view Version() {
  return TESSARY_VERSION;
}

void ReportUsageError(std::string_view program, std::string_view message, std::ostream& err) {
  err << program << ": " << message << "\nRun '" << program << " --help' for more.\n";
}

void SetUsage(CLI::App& cli, std::string usage) {
  cli.formatter(std::make_shared<HelpFormatter>(std::move(usage)));
}

int Run(CLI::App& cli, std::span<const std::string> args, std::ostream& out, std::ostream& err,
        const std::function<int()>& work) {
  const std::string program = cli.get_name();
  // Set on each run, so that every program prints its own name before Version().
  cli.set_version_flag("--version", program + " " + std::string(Version()),
                       "Print the version and exit");
  // CLI11 takes the words last first.
  std::vector<std::string> words(args.rbegin(), args.rend());
  try {
    cli.parse(words);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return ExitOk;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return ExitOk;
  } catch (const CLI::ParseError& error) {
    ReportUsageError(program, error.what(), err);
    return ExitUsage;
  }
  try {
    return work();
  } catch (const UsageError& error) {
    ReportUsageError(program, error.what(), err);
    return ExitUsage;
  } catch (const std::exception& error) {
    err << program << ": " << error.what() << '\n';
    return ExitFailure;
  }
}

}  // namespace tool_cli
