#include "Component/source/Tovi/ValueText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Tovi::FormatBoolean;
using Tovi::FormatInteger;
using Tovi::FormatLength;
using Yorb::Misc::Utf8String;

// The C library as the reference: what strtol with a 32-bit long answers.
std::int32_t ReferenceInt32(const char* text) {
  const long long wide = std::strtoll(text, nullptr, 0);
  return static_cast<std::int32_t>(wide > INT32_MAX ? INT32_MAX : (wide < INT32_MIN ? INT32_MIN : wide));
}

struct IntegerCase {
  const char* text;
  std::int32_t asSigned;
  std::uint32_t asUnsigned;
  std::int64_t as64;
};

TEST(ValueTextTest, IntegerReadingsFollowTheirZeroAndPrefixRules) {
  const IntegerCase cases[] = {
      {"0x1F", 31, 0, 31},  // the unsigned form skips the 0 and stops at x
      {"010", 10, 10, 8},   // 32-bit forms skip leading zeros, 64-bit reads octal
      {"-010", -8, static_cast<std::uint32_t>(-8), -8},  // zeros only at the very start
      {"0X1F", 0, 0, 31},                                // the exact small x only
      {"42", 42, 42, 42},
      {"", 0, 0, 0},
      {"abc", 0, 0, 0},
      {"  7", 7, 7, 7},
      {"2147483648", INT32_MAX, static_cast<std::uint32_t>(INT32_MAX), 2147483648LL},  // int32 saturates
      {"-2147483649", INT32_MIN, static_cast<std::uint32_t>(INT32_MIN), -2147483649LL},
      {"99999999999999999999", INT32_MAX, static_cast<std::uint32_t>(INT32_MAX), INT64_MAX},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tovi::ParseInteger(c.text), c.asSigned);
    EXPECT_EQ(Tovi::ParseUnsigned(c.text), c.asUnsigned);
    EXPECT_EQ(Tovi::ParseInt64(c.text), c.as64);
    EXPECT_EQ(Tovi::ParseInt64(c.text), std::strtoll(c.text, nullptr, 0));
  }
  // Where no zero is skipped the 32-bit reading is strtol's with a 32-bit long.
  for (const char* text : {"0x7fffffff", "0x80000000", "-123", "+5", "0x", "12abc"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Tovi::ParseInteger(text), ReferenceInt32(text));
  }
}

TEST(ValueTextTest, LengthsReadSentinelsIgnoringCaseAndNumbersLikeStrtod) {
  struct Case {
    const char* text;
    float expected;
  };
  const Case sentinels[] = {{"auto", Tovi::kAutoLength},
                            {"AUTO", Tovi::kAutoLength},
                            {"nan", Tovi::kAutoLength},
                            {"NaN", Tovi::kAutoLength},
                            {"positiveinfinity", Tovi::kInfiniteLength},
                            {"nan*x", Tovi::kAutoLength},
                            {"-nan", Tovi::kAutoLength}};
  for (const Case& c : sentinels) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tovi::ParseLength(c.text), c.expected);
  }
  for (const char* text : {"1.5", "-0.25", "1e3", "12px", "", "x", "3.4028234e38", ".5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Tovi::ParseLength(text), static_cast<float>(std::strtod(text, nullptr)));
  }
  EXPECT_EQ(Tovi::ParseLength("1e300"), std::numeric_limits<float>::infinity());
}

TEST(ValueTextTest, FormattersMatchSnprintfAndWriteTheSentinelWords) {
  char expected[64];
  for (float value : {0.0f, -0.0f, 7.0f, -12.0f, 1.5f, -3.25f, 123456.0f, 1e-7f, 2147483520.0f,
                      -2147483520.0f, 2147483648.0f, 1e20f}) {
    Utf8String out;
    FormatLength(value, out);
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(value));
    EXPECT_STREQ(out.GetBuffer(), expected);
  }
  Utf8String text;
  FormatLength(Tovi::kAutoLength, text);
  EXPECT_STREQ(text.GetBuffer(), "NaN");
  text.Clear();
  FormatLength(Tovi::kInfiniteLength, text);
  EXPECT_STREQ(text.GetBuffer(), "PositiveInfinity");
  for (std::int32_t value : {0, -1, 9, 10, -10, 1234567890, INT32_MAX, INT32_MIN}) {
    Utf8String out;
    FormatInteger(value, out);
    std::snprintf(expected, sizeof expected, "%d", value);
    EXPECT_STREQ(out.GetBuffer(), expected);
  }
  for (const char* text : {"18446744073709551615", "-1", "0x10", "010"}) {
    EXPECT_EQ(Tovi::ParseUInt64(text), std::strtoull(text, nullptr, 0)) << text;
  }
  Utf8String widest;
  Tovi::FormatUInt64(UINT64_MAX, widest);
  EXPECT_EQ(Tovi::ParseUInt64(widest.GetBuffer()), UINT64_MAX);
  Utf8String wide;
  Tovi::FormatInt64(INT64_MIN, wide);
  std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(INT64_MIN));
  EXPECT_STREQ(wide.GetBuffer(), expected);
}

TEST(ValueTextTest, ACallersFormatIsUsedOnlyWhenItIsOneConversionOfTheValuesKind) {
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"%05d", "00042"}, {"[%x]", "42"},  // another kind falls back to the default
      {"%d%%", "42%"},   {"%s", "42"},    // a text conversion would read the integer as a pointer
      {"%d %d", "42"},   {"%n", "42"},     {"plain", "42"},
      {"%5d", "   42"},  {"%1000d", "42"}, {"%.2147483648d", "42"},  // wider than the buffer: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Utf8String out(c.format);
    FormatInteger(42, out);
    EXPECT_STREQ(out.GetBuffer(), c.expected);
  }
  Utf8String length("%.2f");
  FormatLength(1.5f, length);
  EXPECT_STREQ(length.GetBuffer(), "1.50");
  Utf8String wrongKind("%d");
  FormatLength(1.5f, wrongKind);
  EXPECT_STREQ(wrongKind.GetBuffer(), "1.500000");
}

// A format that ends inside a conversion is none, for every kind; the
// formats sit in buffers of their exact size, so a read past the end shows.
TEST(ValueTextTest, AFormatEndingInsideAConversionIsNone) {
  const char* const formats[] = {"%", "%0#", "%5", "%.2", "%l", "x%", "%f%"};
  const Tovi::FormatKind kinds[] = {Tovi::FormatKind::kSignedInteger, Tovi::FormatKind::kUnsignedInteger,
                                    Tovi::FormatKind::kFloat};
  for (const char* format : formats) {
    SCOPED_TRACE(format);
    const std::size_t size = std::strlen(format) + 1;
    const auto exact = std::make_unique<char[]>(size);
    std::memcpy(exact.get(), format, size);
    for (const Tovi::FormatKind kind : kinds) {
      EXPECT_FALSE(Tovi::IsSingleConversionFormat(exact.get(), kind, "l"));
    }
  }
  Utf8String trailing("%0#");
  FormatLength(1.5f, trailing);
  EXPECT_STREQ(trailing.GetBuffer(), "1.500000");
}

TEST(ValueTextTest, BooleansReadTrueOnlyAndFormatThroughTheirFormat) {
  for (const char* text : {"true", "TRUE", "True"}) {
    EXPECT_TRUE(Tovi::ParseBoolean(text)) << text;
  }
  for (const char* text : {"1", "yes", "", "Truex"}) {
    EXPECT_FALSE(Tovi::ParseBoolean(text)) << text;
  }
  struct Case {
    const char* format;
    bool value;
    const char* expected;
  };
  const Case cases[] = {
      {"", true, "True"},
      {"", false, "False"},
      {"Not", true, "False"},
      {"Not", false, "True"},
      {"?On:Off", true, "On"},
      {"?On:Off", false, "Off"},
      {"? On :: Off ", false, "Off"},
      {"?On", true, "?On"},
      {"x?On:Off", true, "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Utf8String out(c.format);
    FormatBoolean(c.value, out);
    EXPECT_STREQ(out.GetBuffer(), c.expected);
  }
}

}  // namespace
