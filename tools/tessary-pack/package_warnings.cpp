/*
 * Inspects a written package trailer and returns one warning line for each setting that makes the
 * package refuse modems, fail or skip its model checks, or ignore model codes. Countries are split
 * at AskedCountryCount into those a modem can be asked for and those it never is.
 */
#include "tools/tessary-pack/package_warnings.h"

#include "package/country_approval.h"
#include "text/message_catalogue.h"

namespace tessary_pack {
namespace {

// Lists the approved countries from AskedCountryCount up, e.g. "25, 30"; the list is empty when
// none of them is approved.
std::string NeverAsked(const std::array<bool, 50>& countries) {
  std::string list;
  for (int i = package::AskedCountryCount; i < text::CountryCount; ++i) {
    if (countries[static_cast<std::size_t>(i)])
      list += (list.empty() ? "" : ", ") + std::to_string(i);
  }
  return list;
}

bool AnyAsked(const std::array<bool, 50>& countries) {
  for (int i = 0; i < package::AskedCountryCount; ++i) {
    if (countries[static_cast<std::size_t>(i)]) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> PackageWarnings(const package::PackageInfo& info, bool hasBoot) {
  std::vector<std::string> warnings;
  const std::string neverAsked = NeverAsked(info.Countries);
  if (!neverAsked.empty()) {
    warnings.push_back("--country: a modem is never asked for countries 25..49 (" + neverAsked +
                       "); only 0..24 can accept one");
  }
  // A package that approves only US/Canada is exempt, since it accepts every modem.
  if (!AnyAsked(info.Countries) && !package::UsCanadaOnly(info.Countries)) {
    warnings.push_back(
        "--country: no country a modem is asked for (0..24) is approved: the package will "
        "refuse every modem (see --list-countries)");
  }
  // With --ignore-model the model warnings below do not apply, so this returns early.
  if (info.IgnoreModel) {
    if (!info.BootModel.empty() || !info.MainModel.empty()) {
      warnings.push_back(
          "--ignore-model: the model codes given are never compared with the modem's");
    }
    return warnings;
  }
  if (info.MainModel.empty()) {
    warnings.push_back(
        "--main-model: none given: the model check before the main image fails on every modem "
        "(give the model code, or --ignore-model to skip the checks)");
  }
  // The boot-model warning only matters when a boot image is packed.
  if (hasBoot && info.BootModel.empty()) {
    warnings.push_back(
        "--boot-model: none given: the boot image is never flashed (give the model code, or "
        "--ignore-model to skip the checks)");
  }
  return warnings;
}

}  // namespace tessary_pack
