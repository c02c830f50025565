#include "Component/source/Tovi/Utility/StyleValueText.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace Tovi::Utility::style_value_text_test {

// Lists read in one pass answer what splitting at commas and reading each
// part on its own answers: blanks, signs, junk after a value, empty parts,
// fractions and exponents, values at and past the 32-bit limits.
constexpr std::array<std::string_view, 16> kLists{"",
                                                  "7",
                                                  "1,2,3,4",
                                                  " 1 , -2,+3,\t4",
                                                  "1,,3",
                                                  ",",
                                                  "12px,3.5e1,x9,4",
                                                  "1,2,3,4,5,6",
                                                  "2147483647,2147483648,-2147483648,-99999999999",
                                                  "1.5,2e3,-0.25,.5",
                                                  "1e,2.,--3,+-4",
                                                  "1e99,1e-99,inf,nan",
                                                  "0x10,010,\n8",
                                                  "123456789012345678901,5",
                                                  "a,b",
                                                  "9,"};

TEST(StyleValueTextTest, ListsReadInOnePassMatchPartsReadOneByOne) {
  for (const std::string_view text : kLists) {
    SCOPED_TRACE(text);
    std::array<std::string_view, 4> parts{};
    const std::size_t count = SplitAtCommas(text, parts);
    std::array<std::int32_t, 4> integers{};
    std::array<float, 4> numbers{};
    EXPECT_EQ(ReadStyleIntegers(text, integers), count);
    EXPECT_EQ(ReadStyleNumbers(text, numbers), count);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(integers[i], i < count ? ReadStyleInteger(parts[i]) : 0) << i;
      const float number = i < count ? ReadStyleNumber(parts[i]) : 0.0f;
      if (number != number) {
        EXPECT_NE(numbers[i], numbers[i]) << i;
      } else {
        EXPECT_EQ(numbers[i], number) << i;
      }
    }
  }
}

// Values of one or two digits are read without the general reading when
// their part ends after them; anything else after them (a fraction, an
// exponent, a third digit, junk) goes the general way.
TEST(StyleValueTextTest, ShortValuesAndWhatFollowsThem) {
  const struct {
    std::string_view text;
    std::size_t count;
    std::array<std::int32_t, 4> integers;
    std::array<float, 4> numbers;
  } cases[] = {
      {"1,22,3e1,4.5", 4, {1, 22, 3, 4}, {1.0f, 22.0f, 30.0f, 4.5f}},
      {"7x,12y,99,100", 4, {7, 12, 99, 100}, {7.0f, 12.0f, 99.0f, 100.0f}},
      {"09,5", 2, {9, 5, 0, 0}, {9.0f, 5.0f, 0.0f, 0.0f}},
      {"1.,2e,3E2,45.25", 4, {1, 2, 3, 45}, {1.0f, 2.0f, 300.0f, 45.25f}},
      {"8", 1, {8, 0, 0, 0}, {8.0f, 0.0f, 0.0f, 0.0f}},
      {"64,", 2, {64, 0, 0, 0}, {64.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::array<std::int32_t, 4> integers{};
    std::array<float, 4> numbers{};
    EXPECT_EQ(ReadStyleIntegers(c.text, integers), c.count);
    EXPECT_EQ(ReadStyleNumbers(c.text, numbers), c.count);
    EXPECT_EQ(integers, c.integers);
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST(StyleValueTextTest, ValuesReadFromTheirLeadingDigits) {
  EXPECT_EQ(ReadStyleInteger("  -42abc"), -42);
  EXPECT_EQ(ReadStyleInteger("99999999999"), 2147483647);
  EXPECT_EQ(ReadStyleInteger("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(ReadStyleInteger("x1"), 0);
  EXPECT_EQ(ReadStyleNumber(" +2.5px"), 2.5f);
  EXPECT_EQ(ReadStyleNumber("-16"), -16.0f);
  EXPECT_EQ(ReadStyleNumber("1e99"), 0.0f);
  EXPECT_EQ(ReadStyleNumber("."), 0.0f);
}

}  // namespace Tovi::Utility::style_value_text_test
