// Decodes any 193 bytes as a package trailer and holds the result to the record's rules: the
// lengths, texts, flags and language come from their bytes, a decoded record encodes to bytes
// that decode to it again, and its dump is nine lines of UTF-8.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "package/package_trailer.h"
#include "platform/exceptions.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0x80 && lead < 0xC2) return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A text as long as its length byte says, or, when that is past the capacity, no longer than
// the capacity.
bool TextFits(const std::string& text, std::size_t lengthByte, std::size_t capacity) {
  return lengthByte <= capacity ? text.size() == lengthByte : text.size() <= capacity;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  package::TrailerBytes bytes{};
  for (std::size_t i = 0; i < size && i < bytes.size(); ++i)
    bytes[i] = data[i];

  package::PackageInfo info;
  try {
    info = package::DecodeTrailer(bytes);
  } catch (const platform::EIntOverflow&) {
    Require(bytes[3] > 0x7F || bytes[7] > 0x7F);  // only a length past 31 bits overflows
    return 0;
  }
  Require(info.BootLength >= 0 && info.MainLength >= 0);
  Require(TextFits(info.BootModel, bytes[8], package::ModelCapacity));
  Require(TextFits(info.MainModel, bytes[17], package::ModelCapacity));
  Require(TextFits(info.BuiltFor, bytes[27], package::BuiltForCapacity));
  Require(TextFits(info.ProductName, bytes[78], package::ProductNameCapacity));
  Require(info.IgnoreModel == (bytes[26] == 1));
  Require(info.Language == bytes[142]);
  for (int i = 0; i < package::CountryFlagCount; ++i)
    Require(info.Countries[i] == (bytes[143 + i] == 1));

  const package::PackageInfo again = package::DecodeTrailer(package::EncodeTrailer(info));
  Require(again.BootLength == info.BootLength && again.MainLength == info.MainLength);
  Require(again.BootModel == info.BootModel && again.MainModel == info.MainModel);
  Require(again.BuiltFor == info.BuiltFor && again.ProductName == info.ProductName);
  Require(again.IgnoreModel == info.IgnoreModel && again.Language == info.Language);
  Require(again.Countries == info.Countries);

  const std::vector<std::string> dump = package::PackageInfoDump(info);
  Require(dump.size() == 9);
  for (const std::string& line : dump)
    Require(ValidUtf8(line));
  return 0;
}
