/*
 * Tests DecodeTrailer, EncodeTrailer and PackageInfoDump against fixed-size trailer byte arrays.
 * The offsets used here show the layout: two 4-byte little-endian lengths at 0 and 4, then
 * length-prefixed texts at 8, 17, 27 and 78, a flag at 26, and one country flag per byte from 143.
 * Decoding is checked for overflow, flag values and over-long length bytes. Encoding is checked by
 * round trip and by the limits it refuses.
 */
#include "package/package_trailer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace package {
namespace {

// The example package: no boot image, a 269730-byte main archive, model checks ignored,
// English, approved for country 0 only.
TrailerBytes ExampleTrailer() {
  TrailerBytes bytes{};
  // Bytes 4..6 form the little-endian main length 0x041DA2 = 4·65536 + 29·256 + 162 = 269730.
  bytes[4] = 0xA2;
  bytes[5] = 0x1D;
  bytes[6] = 0x04;
  // The flag byte 26 set to 1 gives IgnoreModel, and byte 27 holds the length of the 8 characters
  // written from 28.
  bytes[26] = 1;
  bytes[27] = 8;
  std::copy_n("Reseller", 8, bytes.begin() + 28);
  bytes[78] = 23;
  std::copy_n("Tessary 56K Voice Modem", 23, bytes.begin() + 79);
  // Byte 143 is the flag for country 0.
  bytes[143] = 1;
  return bytes;
}

TEST(DecodeTrailer, ExamplePackage) {
  const PackageInfo info = DecodeTrailer(ExampleTrailer());
  EXPECT_EQ(info.BootLength, 0);
  EXPECT_EQ(info.MainLength, 269730);
  EXPECT_EQ(info.BootModel, "");
  EXPECT_EQ(info.MainModel, "");
  EXPECT_TRUE(info.IgnoreModel);
  EXPECT_EQ(info.BuiltFor, "Reseller");
  EXPECT_EQ(info.ProductName, "Tessary 56K Voice Modem");
  EXPECT_EQ(info.Language, 0);
  EXPECT_TRUE(info.Countries[0]);
  EXPECT_EQ(std::count(info.Countries.begin(), info.Countries.end(), true), 1);
}

// Bytes 3 and 7 are the top bytes of the two lengths. A value of 0x80 there pushes a length past
// the int32 maximum, so decoding throws, while 0x7F stays in range.
TEST(DecodeTrailer, LengthWithTopBitSetOverflows) {
  for (const std::size_t lastByte : {3u, 7u}) {
    TrailerBytes bytes = ExampleTrailer();
    bytes[lastByte] = 0x80;
    EXPECT_THROW(DecodeTrailer(bytes), platform::EIntOverflow) << "offset " << lastByte;
    bytes[lastByte] = 0x7F;
    EXPECT_NO_THROW(DecodeTrailer(bytes));
  }
}

// Only a byte of exactly 1 decodes as true, so 2 and 0xFF are false rather than treated as
// nonzero.
TEST(DecodeTrailer, FlagsAreTrueOnlyForOne) {
  for (const std::uint8_t value : {0, 1, 2, 0xFF}) {
    TrailerBytes bytes{};
    bytes[26] = value;
    bytes[143 + 49] = value;
    const PackageInfo info = DecodeTrailer(bytes);
    EXPECT_EQ(info.IgnoreModel, value == 1);
    EXPECT_EQ(info.Countries[49], value == 1);
  }
}

// The member pointer picks the decoded field to compare, so one loop covers all four texts.
struct TextCase {
  const char* field;
  std::size_t lengthOffset;
  std::uint8_t lengthByte;
  std::size_t expectedLength;
  std::string PackageInfo::*member;
};

// Length bytes beyond a field's capacity are cut to it, never read into the next field; a
// zero length ignores whatever the character area holds.
TEST(DecodeTrailer, TextLengthBytes) {
  // The capacities are 8, 8, 50 and 49. The product area holds 49 characters, so a length byte of
  // 50 is already cut.
  const std::vector<TextCase> cases = {
      {"BootModel empty", 8, 0, 0, &PackageInfo::BootModel},
      {"BootModel full", 8, 8, 8, &PackageInfo::BootModel},
      {"BootModel over", 8, 9, 8, &PackageInfo::BootModel},
      {"MainModel over", 17, 255, 8, &PackageInfo::MainModel},
      {"BuiltFor over", 27, 51, 50, &PackageInfo::BuiltFor},
      {"ProductName full", 78, 49, 49, &PackageInfo::ProductName},
      {"ProductName 50", 78, 50, 49, &PackageInfo::ProductName},
      {"ProductName over", 78, 255, 49, &PackageInfo::ProductName},
  };
  for (const TextCase& c : cases) {
    TrailerBytes bytes;
    // Every text byte is 'x', so comparing against an all-'x' string of exact length catches any
    // read that goes past or stops short of the capacity.
    bytes.fill('x');
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0;
    bytes[c.lengthOffset] = c.lengthByte;
    const PackageInfo info = DecodeTrailer(bytes);
    EXPECT_EQ(info.*c.member, std::string(c.expectedLength, 'x')) << c.field;
  }
}

// A length byte beyond the capacity cannot be the text's own: the text then also ends where
// its area's zero padding begins, so that no NUL byte reaches a log or a terminal. A length
// byte within the capacity is taken as it stands.
TEST(DecodeTrailer, OverlongTextsEndAtTheirPadding) {
  struct Case {
    const char* field;
    std::size_t lengthOffset;
    std::uint8_t lengthByte;
    std::string area;
    std::string expected;
    std::string PackageInfo::*member;
  };
  // In the last case the length byte of 9 is within capacity, so the two zero bytes after
  // "Tessary" are kept.
  const std::vector<Case> cases = {
      {"ProductName 255", 78, 255, "Tessary 336", "Tessary 336", &PackageInfo::ProductName},
      {"ProductName 50", 78, 50, "Tessary", "Tessary", &PackageInfo::ProductName},
      {"BuiltFor 51", 27, 51, "Reseller", "Reseller", &PackageInfo::BuiltFor},
      {"MainModel 9", 17, 9, "xx51", "xx51", &PackageInfo::MainModel},
      {"ProductName within", 78, 9, "Tessary", std::string("Tessary\0\0", 9),
       &PackageInfo::ProductName},
  };
  for (const Case& c : cases) {
    // The zeroed trailer supplies the zero padding that ends an over-long text.
    TrailerBytes bytes{};
    bytes[c.lengthOffset] = c.lengthByte;
    std::copy(c.area.begin(), c.area.end(), bytes.begin() + c.lengthOffset + 1);
    EXPECT_EQ(DecodeTrailer(bytes).*c.member, c.expected) << c.field;
  }
}

TEST(EncodeTrailer, RoundTripsEveryField) {
  PackageInfo info;
  info.BootLength = 9387;
  // This is the largest length the signed field holds, and both texts fill their full capacity.
  info.MainLength = 0x7FFFFFFF;
  info.BootModel = "xx518200";
  info.MainModel = "yy518201";
  info.IgnoreModel = true;
  info.BuiltFor = std::string(50, 'b');
  info.ProductName = std::string(49, 'p');
  info.Language = 4;
  info.Countries[0] = info.Countries[23] = info.Countries[49] = true;
  const TrailerBytes bytes = EncodeTrailer(info);
  const PackageInfo back = DecodeTrailer(bytes);
  EXPECT_EQ(back.BootLength, info.BootLength);
  EXPECT_EQ(back.MainLength, info.MainLength);
  EXPECT_EQ(back.BootModel, info.BootModel);
  EXPECT_EQ(back.MainModel, info.MainModel);
  EXPECT_EQ(back.IgnoreModel, info.IgnoreModel);
  EXPECT_EQ(back.BuiltFor, info.BuiltFor);
  EXPECT_EQ(back.ProductName, info.ProductName);
  EXPECT_EQ(back.Language, info.Language);
  EXPECT_EQ(back.Countries, info.Countries);
  EXPECT_EQ(bytes[128], 0);  // the unused 50th product position
  // The encoder leaves bytes 129..141 zero.
  EXPECT_TRUE(std::all_of(bytes.begin() + 129, bytes.begin() + 142, [](auto b) { return b == 0; }));
}

// Where decoding cuts over-long input, encoding throws instead, both for a negative length and for
// a 50-character product name.
TEST(EncodeTrailer, RefusesWhatTheTrailerCannotHold) {
  PackageInfo negative;
  negative.MainLength = -1;
  EXPECT_THROW(EncodeTrailer(negative), platform::ERangeError);
  PackageInfo longProduct;
  longProduct.ProductName = std::string(50, 'p');
  EXPECT_THROW(EncodeTrailer(longProduct), platform::ERangeError);
}

// The labels are padded so the '=' signs line up. Language 0 prints as English and country 0
// prints as US/Canada.
TEST(PackageInfoDump, LabelsAndValues) {
  const std::vector<std::string> lines = PackageInfoDump(DecodeTrailer(ExampleTrailer()));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Boot Length  = 0",
                       "Main Length  = 269730",
                       "Boot Model   = ",
                       "Main Model   = ",
                       "Ignore Model = True",
                       "Built For    = Reseller",
                       "ATI3 Response= Tessary 56K Voice Modem",
                       "Language     = English",
                       "Countries    = US/Canada",
                   }));
}

// Language 5 has no name and prints nothing after the label. Set countries are joined with no
// separator. The code page 1252 byte 0xE9 comes out as UTF-8 C3 A9, and a default IgnoreModel
// prints False.
TEST(PackageInfoDump, CountriesRunTogetherAndUnknownLanguageStandsAlone) {
  PackageInfo info;
  info.Countries[0] = info.Countries[1] = true;
  info.Language = 5;
  info.ProductName = "Modem \xE9t\xE9";  // code page 1252
  const std::vector<std::string> lines = PackageInfoDump(info);
  EXPECT_EQ(lines[4], "Ignore Model = False");
  EXPECT_EQ(lines[6], "ATI3 Response= Modem \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(lines[7], "Language     = ");
  EXPECT_EQ(lines[8], "Countries    = US/CanadaJapan");
}

}  // namespace
}  // namespace package
