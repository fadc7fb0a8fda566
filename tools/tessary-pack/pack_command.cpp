/*
 * Carries out one of three forms chosen by the parsed options: list the countries, show a
 * package's trailer and pieces, or write a package. Packing builds the trailer first, resolves the
 * base, refuses an output that is one of the inputs, reads or picks the alert sound, prepares the
 * base copy, and then calls WritePackage. Every failure of the work is thrown as
 * std::runtime_error whose message starts with the option that names the file at fault. The
 * success line goes to out, and the warnings follow on err.
 */
#include "tools/tessary-pack/pack_command.h"

#include <iomanip>
#include <stdexcept>
#include <utility>

#include "package/alert_sound.h"
#include "package/package_file.h"
#include "package/package_trailer.h"
#include "package/package_writer.h"
#include "platform/cli/tool_cli.h"
#include "platform/exceptions.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "text/message_catalogue.h"
#include "tools/tessary-pack/pack_options.h"
#include "tools/tessary-pack/package_warnings.h"
#include "tools/tessary-pack/prepared_base.h"

namespace tessary_pack {
namespace {

// A failure of the work, about the file an option names.
[[noreturn]] void Fail(std::string_view option, const std::string& message) {
  throw std::runtime_error(std::string(option) + ": " + message);
}

std::string OptionOf(package::PackageInput input) {
  switch (input) {
    case package::PackageInput::Base:
      return "--base";
    case package::PackageInput::MainHex:
      return "--main";
    case package::PackageInput::BootHex:
      return "--boot";
    case package::PackageInput::Sound:
      return "--sound";
    case package::PackageInput::Output:
      return "--out";
  }
  // A value outside the listed inputs gives an empty option, so its message starts with ": ".
  return "";
}

std::vector<std::uint8_t> ReadSound(const std::string& path) {
  // The buffer is sized beforehand, so Read fills exactly SoundLength bytes. A file of any other
  // size is never read, and it falls through to the failure below, as does one that IsAlertSound
  // rejects.
  std::vector<std::uint8_t> bytes(package::SoundLength);
  try {
    platform::File file = platform::File::OpenInput(path);
    if (file.Size() == package::SoundLength) file.Read(bytes);
    if (file.Size() == package::SoundLength && package::IsAlertSound(bytes)) return bytes;
  } catch (const platform::EInOutError& error) {
    Fail("--sound", error.NamingTheFile());
  }
  Fail("--sound", path + " is not a RIFF WAVE file of exactly " +
                      std::to_string(package::SoundLength) + " bytes");
}

std::string PieceLine(std::string_view label, std::int64_t fileSize,
                      const package::TailPiece& piece) {
  // OffsetIn turns the piece's place into a byte offset within a file of fileSize bytes.
  return std::string(label) + "at byte " + std::to_string(piece.OffsetIn(fileSize)) + ", " +
         std::to_string(piece.length) + " bytes";
}

void Show(const std::string& path, std::ostream& out) {
  std::optional<package::PackageFile> package;
  try {
    package = package::ReadPackageFile(path);
  } catch (const platform::EInOutError& error) {
    Fail("--show", error.NamingTheFile());
  }
  // A readable file with no package in it is a failure of the work, not a usage error.
  if (!package) Fail("--show", path + " carries no firmware package");
  for (const std::string& line : package::PackageInfoDump(package->info))
    out << line << '\n';
  const package::PackageTail& tail = package->tail;
  out << PieceLine("Sound        = ", package->fileSize, tail.sound) << '\n'
      << PieceLine("Boot Archive = ", package->fileSize, tail.boot) << '\n'
      << PieceLine("Main Archive = ", package->fileSize, tail.main) << '\n'
      << PieceLine("Trailer      = ", package->fileSize, tail.trailer) << '\n';
}

void ListCountries(std::ostream& out) {
  // setw(2) right-aligns the index so the names line up, e.g. " 7  " and "42  ".
  for (int i = 0; i < text::CountryCount; ++i)
    out << std::setw(2) << i << "  " << text::CountryName(i) << '\n';
}

std::string DefaultBase(const std::vector<std::string>& candidates) {
  // The first existing candidate wins, in the order given. Only existence is checked here;
  // PreparedBase later refuses a file that is no tessary-flash executable.
  for (const std::string& candidate : candidates) {
    if (platform::FileExists(candidate)) return candidate;
  }
  std::string places;
  for (const std::string& candidate : candidates)
    places += (places.empty() ? "" : ", ") + candidate;
  // E.g. candidates a and b give "no tessary-flash found (looked for a, b); name one with --base".
  Fail("--base", "no tessary-flash found (looked for " + places + "); name one with --base");
}

// The output must not take the place of an input, under whatever name either was given.
void CheckOutputIsNoInput(const PackOptions& options, const std::string& base) {
  // The resolved base is listed, so a default base is checked too. An absent --boot or --sound is
  // skipped by the path test below.
  const std::pair<std::string_view, std::optional<std::string>> inputs[] = {
      {"--base", base},
      {"--main", options.mainHex},
      {"--boot", options.bootHex},
      {"--sound", options.sound},
  };
  for (const auto& [option, path] : inputs) {
    if (path && platform::SameFile(options.out, *path)) {
      Fail("--out", options.out + " is the same file as " + std::string(option) + " " + *path);
    }
  }
}

std::int64_t SizeOf(const std::string& path) {
  return platform::File::OpenInput(path).Size();
}

void Pack(const PackOptions& options, const PackEnvironment& environment, std::ostream& out,
          std::ostream& err) {
  package::PackageRequest request;
  // TrailerOf runs first, so bad texts, languages or countries are reported before any file is
  // opened.
  request.info = TrailerOf(options);
  const std::string base = options.base ? *options.base : DefaultBase(environment.baseCandidates);
  // Runs before the base is prepared or anything is written for the output.
  CheckOutputIsNoInput(options, base);
  request.mainHexFile = options.mainHex;
  request.bootHexFile = options.bootHex;
  // Without --sound the built-in alert is used. A given file is read and checked here in full.
  request.sound = options.sound ? ReadSound(*options.sound) : package::BuiltInAlertSound();
  const PreparedBase prepared(base, options.out, environment.stripTool);
  // The request takes whichever file PreparedBase settled on: the base itself, a copy without its
  // old package, or a stripped copy.
  request.baseFile = prepared.Path();
  package::PackageInfo written;
  try {
    written = package::WritePackage(request, options.out);
  } catch (const package::PackageInputError& error) {
    // Input errors from the writer are reported under the option that named that input.
    Fail(OptionOf(error.Input()), error.what());
  }
  // The base size is that of the prepared file, so it shows the effect of stripping and of leaving
  // out an old package.
  out << "tessary-pack: wrote " << options.out << ": " << SizeOf(options.out) << " bytes (base "
      << SizeOf(prepared.Path()) << " bytes" << (prepared.Stripped() ? " stripped" : "")
      << (prepared.DroppedPackage() ? ", its old package left out" : "") << ", boot archive "
      << written.BootLength << " bytes, main archive " << written.MainLength << " bytes)\n";
  // Warnings are judged from the info that was actually written.
  std::vector<std::string> warnings = PackageWarnings(written, options.bootHex.has_value());
  // KeptSymbols means the strip tool was not found, so the base went in unstripped.
  if (prepared.KeptSymbols()) {
    warnings.push_back("--base: no " + environment.stripTool +
                       " on PATH: the base is packed with its symbols and debug information");
  }
  for (const std::string& warning : warnings)
    err << "tessary-pack: warning: " << warning << '\n';
}

}  // namespace

int RunPackCommand(std::span<const std::string> args, const PackEnvironment& environment,
                   std::ostream& out, std::ostream& err) {
  CLI::App cli{"", "tessary-pack"};
  PackOptions options;
  DeclarePackOptions(cli, options);
  // The callback reads options, so it relies on Run having parsed args into them first.
  return tool_cli::Run(cli, args, out, err, [&] {
    CheckPackForm(cli, options);
    // --list-countries is tested before --show, but CheckPackForm has already refused the two
    // together.
    if (options.listCountries) {
      ListCountries(out);
    } else if (options.show) {
      Show(*options.show, out);
    } else {
      Pack(options, environment, out, err);
    }
    return tool_cli::ExitOk;
  });
}

}  // namespace tessary_pack
