/*
 * Declares tessary-pack's options with CLI11, checks which form the given options make, and turns
 * them into a package trailer. DeclarePackOptions binds each option to a PackOptions field. After
 * parsing, RunPackCommand calls CheckPackForm and then TrailerOf. TrailerOf converts the UTF-8
 * texts to code page 1252 within their capacities and resolves language and country values to
 * numbers. Each bad value is raised as tool_cli::UsageError, with the option at fault at the start
 * of the message.
 */
#include "tools/tessary-pack/pack_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "package/package_trailer.h"
#include "platform/cli/tool_cli.h"
#include "text/cp1252.h"
#include "text/message_catalogue.h"

namespace tessary_pack {
namespace {

using tool_cli::UsageError;

// One line for each of the three forms that CheckPackForm accepts.
constexpr const char* Usage =
    "Usage: tessary-pack --out FILE --main HEX --product NAME [OPTIONS]\n"
    "  or:  tessary-pack --show FILE\n"
    "  or:  tessary-pack --list-countries\n";

constexpr const char* Description =
    "Builds a packaged Tessary flash utility: a stripped copy of the base executable followed\n"
    "by the alert sound, the boot and main firmware images (Intel HEX, LZ-compressed) and the\n"
    "trailer that describes them.";

// Restates rules kept in other code: the base handling in PreparedBase, the output check in
// CheckOutputIsNoInput and the warnings of PackageWarnings. The text must change when those do.
constexpr const char* Footer =
    "The base must be a tessary-flash executable. Without --base it is the tessary-flash\n"
    "installed beside tessary-pack, or the one built beside it in a build tree. A base that\n"
    "carries a package already is packed again without it. The copy packed is stripped of\n"
    "symbols and debug information with strip(1) from PATH, when there is one.\n"
    "\n"
    "The output is written under a temporary name beside it, marked executable and renamed\n"
    "when complete: on any error, and when interrupted (SIGINT, SIGTERM, SIGHUP), nothing is\n"
    "left behind and an existing FILE stays as it was. FILE must not be one of the inputs\n"
    "(under any name), nor a folder, device, FIFO or read-only file.\n"
    "\n"
    "A warning on standard error tells of a package that will refuse every modem (no country\n"
    "that a modem is asked for, 0..24, is approved; a package for US/Canada alone accepts\n"
    "every modem), of a model check that can only fail (no --main-model), of a boot image\n"
    "never flashed (no --boot-model) and of model codes that --ignore-model leaves unused.\n"
    "\n"
    "Texts are given in UTF-8 and stored in code page 1252. Each archive stores its HEX file's\n"
    "name in code page 1252, cut to 12 characters; a character the code page lacks is stored\n"
    "as '_'.\n"
    "\n"
    "Exit status: 0 done, 1 an input cannot be used or the package cannot be written,\n"
    "2 wrong usage.";

// A code's position is the number stored as the language: "en" 0, "de" 1, "fr" 2, "it" 3, "es" 4.
constexpr std::array<std::string_view, package::LanguageCount> LanguageCodes = {"en", "de", "fr",
                                                                                "it", "es"};

// The value in code page 1252, at most capacity bytes long.
std::string CodePageText(std::string_view option, const std::string& value, std::size_t capacity) {
  // Capacity counts bytes after conversion, not UTF-8 bytes. "Müller" is 7 bytes in UTF-8 but 6 in
  // code page 1252, so it fits a capacity of 6.
  const std::string prefix = std::string(option) + ": \"" + value + "\" ";
  std::optional<std::string> converted = text::FromUtf8(value);
  // FromUtf8 gives no value when the text cannot be converted.
  if (!converted) throw UsageError(prefix + "cannot be written in code page 1252");
  if (converted->size() > capacity) {
    throw UsageError(prefix + "is longer than " + std::to_string(capacity) + " bytes");
  }
  return *converted;
}

// Accepts only decimal digits that fill the whole value and lie in 0..last. "3x" stops early and
// "-1" falls below 0, so both give no value.
std::optional<int> SmallNumber(std::string_view value, int last) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
    return std::nullopt;
  }
  if (number < 0 || number > last) return std::nullopt;
  return number;
}

bool SameLetters(std::string_view a, std::string_view b) {
  // Only ASCII a..z is folded to upper case. Other bytes, such as those of accented letters, must
  // match exactly.
  const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  // The sizes are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

std::uint8_t Language(const std::string& value) {
  // Codes match exactly, so "EN" is not a code. Since it is no number either, it is refused.
  const auto code = std::find(LanguageCodes.begin(), LanguageCodes.end(), value);
  if (code != LanguageCodes.end()) {
    return static_cast<std::uint8_t>(code - LanguageCodes.begin());
  }
  if (const std::optional<int> number = SmallNumber(value, package::LanguageCount - 1)) {
    return static_cast<std::uint8_t>(*number);
  }
  throw UsageError("--language: unknown language \"" + value + "\" (en, de, fr, it, es or 0..4)");
}

int Country(const std::string& value) {
  // A number is tried before a name, so digits always mean an index.
  if (const std::optional<int> index = SmallNumber(value, text::CountryCount - 1)) return *index;
  std::vector<int> matches;
  for (int i = 0; i < text::CountryCount; ++i) {
    // A name must match in full, apart from ASCII case; a prefix does not match.
    if (SameLetters(text::CountryName(i), value)) matches.push_back(i);
  }
  // Several matches mean the catalogue holds the name more than once. The message quotes the
  // lowest and highest matching index, and those bounds may take in indices that did not match.
  if (matches.size() == 1) return matches.front();
  if (matches.empty()) {
    throw UsageError("--country: unknown country \"" + value + "\" (a name or 0.." +
                     std::to_string(text::CountryCount - 1) + "; see --list-countries)");
  }
  throw UsageError("--country: \"" + value + "\" names several countries; give an index (" +
                   std::to_string(matches.front()) + ".." + std::to_string(matches.back()) + ")");
}

void Require(const std::string& value, std::string_view option) {
  // These fields are plain strings, so empty means not given, and an explicit empty value such as
  // --out "" is refused the same way.
  if (value.empty()) throw UsageError(std::string(option) + " is required");
}

}  // namespace

void DeclarePackOptions(CLI::App& cli, PackOptions& options) {
  tool_cli::SetUsage(cli, Usage);
  cli.description(Description);
  cli.footer(Footer);
  // type_name sets the placeholder that --help shows, e.g. "--out FILE".
  const auto valued = [&](const char* name, auto& target, const char* type, const char* help) {
    return cli.add_option(name, target, help)->type_name(type);
  };
  const auto flag = [&](const char* name, bool& target, const char* help) {
    // Refuses a value given to the flag, such as --ignore-model=false.
    return cli.add_flag(name, target, help)->disable_flag_override();
  };
  valued("--out", options.out, "FILE", "The packaged utility to write");
  valued("--main", options.mainHex, "HEX", "Main firmware image (Intel HEX)");
  valued("--boot", options.bootHex, "HEX",
         "Boot firmware image (Intel HEX), whose archive must be 8193..10240 "
         "bytes long; without it the package has none");
  valued("--product", options.product, "NAME",
         "Product name, as the modem answers ATI3 (at most 49 bytes)");
  valued("--boot-model", options.bootModel, "M",
         "Model code the boot image is built for (at most 8 bytes)");
  valued("--main-model", options.mainModel, "M",
         "Model code the main image is built for (at most 8 bytes)");
  flag("--ignore-model", options.ignoreModel,
       "Skip both model checks; run the boot pass even without --boot-model");
  valued("--built-for", options.builtFor, "TEXT",
         "Whom the package is built for, shown in debug mode (at most 50 bytes)");
  valued("--language", options.language, "L",
         "Log language: en, de, fr, it, es or 0..4 (default en)");
  // Each --country takes exactly one value and can be repeated, appending to countries;
  // allow_extra_args(false) keeps the next word from being taken as another country.
  valued("--country", options.countries, "C",
         "Approve a country, by name or number 0..49 (see --list-countries); repeatable")
      ->allow_extra_args(false);
  valued("--sound", options.sound, "WAV",
         "Alert sound, a RIFF WAVE file of exactly 27958 bytes (default: a built-in alert)");
  valued("--base", options.base, "EXE",
         "The tessary-flash executable to package (default: see below)");
  valued("--show", options.show, "FILE",
         "Print the trailer of a packaged file and where its pieces lie");
  flag("--list-countries", options.listCountries,
       "Print the countries a package may approve, with their numbers");
}

void CheckPackForm(const CLI::App& cli, const PackOptions& options) {
  // When both are given, --show is named as the one that stands alone, and --list-countries is
  // reported as the other option.
  if (options.show || options.listCountries) {
    const char* alone = options.show ? "--show" : "--list-countries";
    for (const CLI::Option* option : cli.get_options()) {
      // count() > 0 means the option appeared on the command line; a default such as --language en
      // does not count.
      if (option->count() > 0 && option->get_name() != alone) {
        throw UsageError(std::string(alone) + " takes no other option, but " + option->get_name() +
                         " was given");
      }
    }
    return;
  }
  // Checked here rather than declared required, because the other two forms need none of these.
  Require(options.out, "--out");
  Require(options.mainHex, "--main");
  Require(options.product, "--product");
}

package::PackageInfo TrailerOf(const PackOptions& options) {
  package::PackageInfo info;
  // The texts are converted in turn, so when several are at fault only the first is reported:
  // product, boot model, main model, then built-for.
  info.ProductName = CodePageText("--product", options.product, package::ProductNameCapacity);
  info.BootModel = CodePageText("--boot-model", options.bootModel, package::ModelCapacity);
  info.MainModel = CodePageText("--main-model", options.mainModel, package::ModelCapacity);
  info.IgnoreModel = options.ignoreModel;
  info.BuiltFor = CodePageText("--built-for", options.builtFor, package::BuiltForCapacity);
  info.Language = Language(options.language);
  // Repeating a country, by number or by name, only sets the same flag again.
  for (const std::string& country : options.countries)
    info.Countries[static_cast<std::size_t>(Country(country))] = true;
  return info;
}

}  // namespace tessary_pack
