#include "Component/source/Tovi/ValueTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Tovi::EnumText;
using Yorb::Misc::Utf8String;

struct EnumCase {
  const char* name;
  const EnumText* table;
  const char* text;
  std::int32_t parsed;
  const char* written;  // the text the parsed value writes
};

TEST(ValueTextsTest, EnumerationWordsReadAndWriteByTheirTables) {
  const EnumCase cases[] = {
      {"overflow reads as wrap", &Tovi::kTextWrappingText, "wrapwithoverflow", 1, "Wrap"},
      {"wrap default", &Tovi::kTextWrappingText, "none", 0, "NoWrap"},
      {"false is collapsed", &Tovi::kVisibilityText, "false", 0, "Collapsed"},
      {"true is visible", &Tovi::kVisibilityText, "true", 2, "Visible"},
      {"orientation default", &Tovi::kOrientationText, "diagonal", 1, "Vertical"},
      {"scroll bar", &Tovi::kScrollBarVisibilityText, "AUTOHIDDEN", 4, "AutoHidden"},
      {"alignment default", &Tovi::kHorizontalAlignmentText, "", 3, "Stretch"},
      {"dock left writes by fallback", &Tovi::kDockText, "left", 0, "Left"},
      {"bold", &Tovi::kFontWeightText, "Bold", 188, "Bold"},
      {"unknown weight", &Tovi::kFontWeightText, "Fat", 144, "Normal"},
      {"stretch", &Tovi::kFontStretchText, "expanded", 7, "Expanded"},
      {"operator", &Tovi::kToviOperatorText, "<=", 5, "<="},
      {"stretch alignment writes left", &Tovi::kTextAlignmentText, "Stretch", 0, "Left"},
      {"accel", &Tovi::kAccelTypeText, "slowdown", 2, "SlowDown"},
  };
  for (const EnumCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tovi::ParseEnum(*c.table, c.text), c.parsed);
    Utf8String out;
    Tovi::FormatEnum(*c.table, c.parsed, out);
    EXPECT_STREQ(out.GetBuffer(), c.written);
  }
  Utf8String out;
  Tovi::FormatEnum(Tovi::kTextWrappingText, 2, out);
  EXPECT_STREQ(out.GetBuffer(), "WrapWithOverflow");
  Tovi::FormatEnum(Tovi::kTextAlignmentText, 4, out);
  EXPECT_STREQ(out.GetBuffer(), "Tovi::Controls::TextAlignment::Left");
}

TEST(ValueTextsTest, FontStyleAndStretchTexts) {
  EXPECT_EQ(Tovi::ParseFontStyle("Italic|FixedPitch"), Tovi::kFontStyleItalic | Tovi::kFontStyleFixedPitch);
  EXPECT_EQ(Tovi::ParseFontStyle("italic"), 0u);
  Utf8String out;
  Tovi::FormatFontStyle(Tovi::kFontStyleItalic | Tovi::kFontStyleEdge, out);
  EXPECT_STREQ(out.GetBuffer(), "Normal|Italic");
  EXPECT_EQ(Tovi::ParseFontStretchPercent("SemiCondensed"), 87.5f);
  EXPECT_EQ(Tovi::ParseFontStretchPercent("0.1"), 0.5f);
  EXPECT_EQ(Tovi::ParseFontStretchPercent("-200000"), -200000.0f);
}

TEST(ValueTextsTest, GeometryTextsReadLikeStrtodAndWriteLikeSnprintf) {
  struct Case {
    const char* text;
    Tovi::RectTemplate<float> rect;
  };
  const Case cases[] = {
      {"1,2,3,4", {1, 2, 3, 4}}, {"1.5, -2", {1.5f, -2, 0, 0}}, {"", {0, 0, 0, 0}}, {"x,,7", {0, 0, 7, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tovi::ParseRect(c.text), c.rect);
    Utf8String out;
    Tovi::FormatRect(c.rect, out);
    char expected[128];
    std::snprintf(expected, sizeof expected, "%f,%f,%f,%f", static_cast<double>(c.rect.x),
                  static_cast<double>(c.rect.y), static_cast<double>(c.rect.width),
                  static_cast<double>(c.rect.height));
    EXPECT_STREQ(out.GetBuffer(), expected);
  }
  EXPECT_EQ(Tovi::ParseSize("3,4"), (Tovi::Size{3, 4}));
  EXPECT_EQ(Tovi::ParseSize("3"), (Tovi::Size{3, 0}));
  const Tovi::Vector vector = Tovi::ParseVector("1,2,3,9");
  EXPECT_EQ(vector.w, 1.0f);
  EXPECT_EQ(vector, (Tovi::Vector{1, 2, 3, 0}));  // equality ignores w
}

TEST(ValueTextsTest, ThicknessSpreadsItsNumbersAndReadsPercentOfTheDesktop) {
  const Tovi::Size desktop{1280, 720};
  struct Case {
    const char* text;
    const Tovi::Size* base;
    Tovi::Thickness expected;
  };
  const Case cases[] = {
      {"5", nullptr, {5, 5, 5, 5}},          {"1,2", nullptr, {1, 2, 1, 2}},
      {"1,2,3", nullptr, {1, 2, 3, 2}},      {"1,2,3,4", nullptr, {1, 2, 3, 4}},
      {"10%,5", &desktop, {128, 5, 128, 5}}, {"10%", &desktop, {128, 72, 128, 72}},
      {"10%", nullptr, {10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tovi::ParseThickness(c.text, c.base), c.expected);
  }
}

TEST(ValueTextsTest, GridLengthsTimeSpansAndRepeats) {
  struct GridCase {
    const char* text;
    Tovi::GridLength expected;
  };
  const GridCase grids[] = {{"*", {Tovi::GridUnit::kStar, 1}},
                            {"2*", {Tovi::GridUnit::kStar, 2}},
                            {"AUTO", {Tovi::GridUnit::kAuto, 0}},
                            {"12", {Tovi::GridUnit::kPixel, 12}},
                            {"a", {Tovi::GridUnit::kPixel, 0}}};
  for (const GridCase& c : grids) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tovi::ParseGridLength(c.text), c.expected);
  }
  struct TimeCase {
    const char* text;
    std::int64_t milliseconds;
  };
  const TimeCase times[] = {{"1:30:05.5", 5405500},
                            {"2.01:00:00", 176400000},
                            {"5.5", 5500},
                            {"0:0:1", 1000},
                            {"90", 90000},
                            {"", 0},
                            // Saturated days plus hours end at the longest span,
                            // which is also where a span without fields ends.
                            {"100000000000.2147483647:0", 8600000000000000000LL},
                            {"-100000000000.-2147483647:0", -8600000000000000000LL}};
  for (const TimeCase& c : times) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tovi::ParseTimeSpan(c.text).GetMilliseconds(), c.milliseconds);
  }
  Utf8String out;
  Tovi::FormatTimeSpan(Tovi::TimeSpan(5405500), out);
  EXPECT_STREQ(out.GetBuffer(), "0.1:30:5.500");
  EXPECT_EQ(Tovi::ParseTimeSpan(out.GetBuffer()).GetMilliseconds(), 5405500);
  // Every written span reads back, the longest and negative ones included.
  for (std::int64_t milliseconds :
       {std::int64_t{59999}, std::int64_t{-90061001}, std::int64_t{8600000000000000000LL},
        std::int64_t{-8600000000000000000LL}, std::int64_t{86399999}}) {
    SCOPED_TRACE(milliseconds);
    Tovi::FormatTimeSpan(Tovi::TimeSpan(milliseconds), out);
    EXPECT_EQ(Tovi::ParseTimeSpan(out.GetBuffer()).GetMilliseconds(), milliseconds) << out.GetBuffer();
  }
  // A text past the longest span writes a text that reads as what it wrote.
  Tovi::FormatTimeSpan(Tovi::ParseTimeSpan("0009999999299999999999999999.9999999999999999998H0:"), out);
  Utf8String again;
  Tovi::FormatTimeSpan(Tovi::ParseTimeSpan(out.GetBuffer()), again);
  EXPECT_STREQ(again.GetBuffer(), out.GetBuffer());

  EXPECT_EQ(Tovi::ParseRepeatBehavior("Forever"), (Tovi::RepeatBehavior{1, false, true}));
  EXPECT_EQ(Tovi::ParseRepeatBehavior("forever").count, 0);
  EXPECT_EQ(Tovi::ParseRepeatBehavior("010").count, 10);
  EXPECT_EQ(Tovi::ParseRepeatBehavior("0x10").count, 16);
}

TEST(ValueTextsTest, IntegerListsGrowKeepUnreadPositionsAndRebuildTheirText) {
  std::vector<std::int32_t> list = {7, 8, 9};
  Utf8String out;
  Tovi::ParseIntegerList("1,x,0x10", 3, list, out);
  EXPECT_EQ(list, (std::vector<std::int32_t>{1, 8, 16}));
  EXPECT_STREQ(out.GetBuffer(), "1,8,16");
  Tovi::ParseIntegerList("4 5", 5, list, out);
  EXPECT_STREQ(out.GetBuffer(), "4,5,16");
  list.clear();
  Tovi::ParseIntegerList("1, 2, 3", 5, list, out);
  EXPECT_STREQ(out.GetBuffer(), "1,2,3") << "a blank after a comma starts no further number";
  list.clear();
  Tovi::ParseIntegerList("", 4, list, out);
  EXPECT_STREQ(out.GetBuffer(), "");
}

TEST(ValueTextsTest, IntegerListNumbersReadAsCNumbers) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> numbers;
    const char* normal;
  };
  const Case cases[] = {
      {"12,-3,0", {12, -3, 0}, "12,-3,0"},
      {"2147483647,-2147483648", {INT32_MAX, INT32_MIN}, "2147483647,-2147483648"},
      {"99999999999,-99999999999", {INT32_MAX, INT32_MIN}, "2147483647,-2147483648"},
      {"123456789012345678901234,5", {INT32_MAX, 5}, "2147483647,5"},
      {"010,0x1F,+4", {8, 31, 4}, "8,31,4"},
      {"-0,08", {0, 0}, "0,0"},
      {" 7,-", {7}, "7"},
      {"0x,3", {0, 3}, "0,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::int32_t> list;
    Utf8String out;
    Tovi::ParseIntegerList(c.text, 5, list, out);
    EXPECT_EQ(list, c.numbers);
    EXPECT_STREQ(out.GetBuffer(), c.normal);
  }
}

// The list reader against the C library's rules on random short texts made of
// digits, signs, blanks, commas and hex prefixes: every position strtoll reads
// (base 0, clamped to 32 bits) is taken, the rest keep their values.
TEST(ValueTextsTest, IntegerListsReadEveryTextAsStrtollDoes) {
  const auto reference = [](const char* text, int maxCount, std::vector<std::int32_t>& list) {
    const char* p = text;
    for (int position = 0; position < maxCount && p != nullptr && *p != '\0'; ++position) {
      char* end = nullptr;
      const long long wide = std::strtoll(p, &end, 0);
      if (end != p) {
        if (list.size() <= static_cast<std::size_t>(position)) {
          list.resize(static_cast<std::size_t>(position) + 1, 0);
        }
        list[static_cast<std::size_t>(position)] =
            static_cast<std::int32_t>(std::clamp<long long>(wide, INT32_MIN, INT32_MAX));
      }
      const char* rest = end != p ? end : p;
      const char* comma = std::strchr(rest, ',');
      const char* space = std::strchr(rest, ' ');
      p = comma != nullptr ? comma + 1 : (space != nullptr ? space + 1 : nullptr);
    }
  };
  constexpr char kAlphabet[] = "0123456789000999--+ ,,xX";
  std::mt19937 random(1217);
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kAlphabet - 2);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      text += kAlphabet[letter(random)];
    }
    SCOPED_TRACE(text);
    std::vector<std::int32_t> list{5, 6};
    std::vector<std::int32_t> expected{5, 6};
    Utf8String out;
    Tovi::ParseIntegerList(text.c_str(), 5, list, out);
    reference(text.c_str(), 5, expected);
    ASSERT_EQ(list, expected);
  }
}

}  // namespace
