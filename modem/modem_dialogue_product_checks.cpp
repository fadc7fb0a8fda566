/*
 * Asks the modem on the selected port whether its model and country fit the package. The product
 * checks compare the ATI0 answer with a model code unless the package ignores models. CheckCountry
 * asks for each allowed country in turn and sets CountryRejected.
 */
#include <cstdio>

#include "modem/modem_dialogue.h"
#include "package/country_approval.h"
#include "platform/exceptions.h"

namespace modem {

namespace {

// Three digits with leading zeros: index 7 gives "007", the text the modem's answer is matched
// against.
std::string CountryCode(int index) {
  char code[8];
  std::snprintf(code, sizeof code, "%03d", index);
  return code;
}

}  // namespace

bool ModemDialogue::CheckBootProduct() {
  return CheckProduct(ctx_.settings.BootModel, ".  (1)");
}

bool ModemDialogue::CheckMainProduct() {
  return CheckProduct(ctx_.settings.MainModel, ".  (2)");
}

bool ModemDialogue::CheckProduct(const std::string& modelCode, std::string_view passMark) {
  if (ctx_.PackageInfo.IgnoreModel) return true;
  line_.Pause(200);
  line_.Pause(500);
  line_.SendCommand("ATI0\r");
  if (line_.WaitForReply("ERROR^" + modelCode, 27) == 2) {
    ctx_.log.Add(text::msgNeedsUpdate1, passMark);
    return true;
  }
  ctx_.log.Add(text::msgWrongProductCode, passMark);
  return false;
}

bool ModemDialogue::CheckCountry() {
  const std::array<bool, 50>& allowed = ctx_.PackageInfo.Countries;
  ctx_.ApdComPort1.SetComNumber(SelectedPort());
  line_.Pause(200);
  bool found = false;
  try {
    // The modem is asked once for each allowed country, lowest first, until one answers.
    for (int i = 0; i < package::AskedCountryCount && !found; ++i) {
      if (!allowed[static_cast<std::size_t>(i)]) continue;
      line_.Pause(50);
      line_.SendCommand("ATY");
      line_.Pause(50);
      line_.SendCommand("\b");  // the modem's line editing leaves "ATY14"
      line_.Pause(50);
      line_.SendCommand("Y14\r");
      found = line_.WaitForReply(CountryCode(i), 12) == 1;
    }
  } catch (const platform::Exception&) {
    ctx_.log.Add(text::msgCannotOpenPort);
    ctx_.state.CountryRejected = 0;
    return false;
  }
  // Countries 25 to 49 are never asked, so a package allowing only those rejects every modem; a
  // US/Canada-only package never rejects one.
  ctx_.state.CountryRejected = found || package::UsCanadaOnly(allowed) ? 0 : 1;
  return true;
}

}  // namespace modem
