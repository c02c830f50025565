#include "yorb/Misc/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "yorb/Misc/HalfFloat.h"

using namespace Yorb::Misc;

namespace {

std::string Text(const Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

TEST(FormatNumber, Kinds) {
  struct Case {
    std::int32_t value;
    int base, kind;
    const char* separator;
    const char* expected;
  };
  const Case cases[] = {
      {1234567, 10, kNumberThousands, ",", "1,234,567"},
      {-5, 10, kNumberThousands, ",", "-5"},
      {0, 10, kNumberThousands, ",", "0"},
      {-1000, 10, kNumberThousands, ".", "-1.000"},
      {INT32_MIN, 10, kNumberThousands, ",", "-2,147,483,648"},
      {1536, 10, kNumberBinaryUnits, "", "1.5K"},
      {2047, 10, kNumberBinaryUnits, "", "1.10K"},
      {1000, 10, kNumberBinaryUnits, "", "1000"},
      {0, 10, kNumberBinaryUnits, "", "0"},
      {3 * 1024 * 1024, 10, kNumberBinaryUnits, "", "3.0M"},
      {1234, 10, kNumberTwoDigits, "", "34"},
      {5, 10, kNumberTwoDigits, "", "05"},
      {3725, 10, kNumberClock, ":", "1:02:05"},
      {0, 10, kNumberClock, ":", "0:00"},
      {-65, 10, kNumberClock, ":", "-1:05"},
      {1234, 100, kNumberFixedPoint, ".", "12.34"},
      {1205, 100, kNumberFixedPoint, ".", "12.5"},
      {77, 0, kNumberFixedPoint, ".", "77"},
      {1234567, 16, kNumberThousands, ",", "0x0012D687"},
      {-1, 10, kNumberPlain, "", "-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(FormatNumber(c.value, c.base, c.kind, Utf8String(c.separator))), c.expected) << c.value;
  }
}

TEST(StringToInt, ReadsTheTrailingDigitRun) {
  struct Case {
    const char* text;
    int base;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0x1F", 0, 31},
      {"-12", 0, -12},
      {"abc7", 10, 7},
      {"5 ", 10, 0},
      {"010", 0, 8},
      {"0b101", 0, 5},
      {"gnum12", 10, 12},
      {"ff", 16, 255},
      {"FF", 16, 255},
      {"x-ff", 16, -255},
      {"", 0, 0},
      {"789", 8, 0},
      {"\xC3\xA9"
       "42",
       10, 42},
      {"4294967295", 10, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToInt(Utf8String(c.text), c.base), c.value) << c.text;
}

TEST(IsNumericText, DecimalOrPrefixedHex) {
  struct Case {
    const char* text;
    bool mixed;
    bool expected;
  };
  const Case cases[] = {
      {"", true, false},    {"123", false, true}, {"0x1f", false, true}, {"0b10", false, true},
      {"-5", false, false}, {"ff", false, false}, {"a1", false, false},  {"z1", true, true},
      {"z1", false, false}, {"1z", true, false},  {"0X-", false, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNumericText(Utf8String(c.text), c.mixed), c.expected) << c.text;
  EXPECT_FALSE(IsNumberString(Utf8String("-5")));
  EXPECT_TRUE(IsNumberString(Utf8String("0x10")));
}

TEST(HexDump, RowsAndPartialRow) {
  std::vector<std::uint8_t> bytes(20);
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<std::uint8_t>(0x41 + i);
  bytes[3] = 0x01;
  const std::string dump = Text(HexDump(bytes.data(), 20));
  const std::string expected =
      "41424301 45464748-494A4B4C 4D4E4F50 | ABC.EFGHIJKLMNOP\n"
      "51525354                            | QRST\n";
  EXPECT_EQ(dump, expected);
  EXPECT_EQ(Text(HexDump(bytes.data(), 6)), "41424301 4546" + std::string(22, ' ') + " | ABC.EF\n");
  EXPECT_EQ(Text(HexDump(bytes.data(), 0)), "");
}

TEST(ByteArrayText, Layout) {
  std::vector<std::uint8_t> bytes(17, 0xAB);
  const std::string text = Text(ByteArrayText(bytes.data(), 17));
  const std::string row =
      "0xAB,0xAB,0xAB,0xAB,0xAB,0xAB,0xAB,0xAB, 0xAB,0xAB,0xAB,0xAB,0xAB,0xAB,0xAB,0xAB,\n";
  EXPECT_EQ(text, row + "0xAB,\n");
}

TEST(Base64, UrlAlphabetAndBothAlphabetsOnDecode) {
  const std::uint8_t fbff[] = {0xFB, 0xFF};
  EXPECT_EQ(Base64UrlEncode(fbff, 2), "-_8=");
  EXPECT_EQ(Base64UrlEncode(std::string("A")), "QQ==");
  EXPECT_EQ(Base64UrlEncode(std::string("")), "");
  EXPECT_EQ(Base64UrlEncode(std::string("foobar")), "Zm9vYmFy");
  EXPECT_EQ(Base64Decode(std::string("QQ==")), "A");
  EXPECT_EQ(Base64DecodeBytes(std::string("+/8")), (std::vector<std::uint8_t>{0xFB, 0xFF}));
  EXPECT_EQ(Base64DecodeBytes(std::string("-_8")), (std::vector<std::uint8_t>{0xFB, 0xFF}));
  EXPECT_EQ(Base64Decode(std::string("Zm9v YmFy")), "foo");  // stops at the first other character
  EXPECT_EQ(Base64Decode("Zm9vYmFy", 4), "foo");
  EXPECT_TRUE(IsBase64Char('-'));
  EXPECT_TRUE(IsBase64Char('/'));
  EXPECT_FALSE(IsBase64Char('='));
  for (int n = 0; n < 70; ++n) {
    std::vector<std::uint8_t> data(n);
    for (int i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + n);
    const std::string encoded = Base64UrlEncode(data);
    EXPECT_EQ(encoded.size(), static_cast<std::size_t>((n + 2) / 3 * 4));
    EXPECT_EQ(Base64UrlDecode(Utf8String(encoded)), data) << n;
    std::string into(Base64UrlEncodedLength(n) + 1, '#');
    Base64UrlEncodeTo(data.data(), n, into.data());
    EXPECT_EQ(into, encoded + "#") << "exactly the text, nothing past it: " << n;
  }
}

TEST(HalfFloat, Conversions) {
  EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
  EXPECT_EQ(HalfToFloat(0xC000), -2.0f);
  EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
  EXPECT_EQ(HalfToFloat(0), 0.0f);
  EXPECT_FALSE(std::signbit(HalfToFloat(0)));
  EXPECT_EQ(HalfToFloat(0x8000), -std::ldexp(1.0f, -15));  // no special case for exponent 0
  EXPECT_TRUE(std::isfinite(HalfToFloat(0x7C00)));         // nor for exponent 31
  EXPECT_EQ(HalfToFloat(0x7C00), 65536.0f);
  EXPECT_EQ(FloatToHalf(1.0f), 0x3C00);
  EXPECT_EQ(FloatToHalf(65504.0f), 0x7BFF);
  EXPECT_EQ(FloatToHalf(1.0e6f) >> 10 & 0x1F, 31);
  EXPECT_EQ(FloatToHalf(0.0f), 0);
  EXPECT_EQ(FloatToHalf(-0.0f), 0x8000);  // flushed to a signed zero
  EXPECT_EQ(FloatToHalf(1.0e-10f), 0);
  EXPECT_EQ(FloatToHalf(1.0f + 1.0f / 4096), 0x3C00);  // cut, not rounded
  for (std::uint32_t h = 1; h < 0x10000; ++h) {
    if ((h & 0x7FFF) == 0) continue;
    ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<std::uint16_t>(h))), h);
  }
}

}  // namespace
