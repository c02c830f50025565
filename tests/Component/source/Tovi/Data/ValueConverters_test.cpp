#include "Component/source/Tovi/Data/DefalutConverter.h"

#include <gtest/gtest.h>

#include "BindingTestElements.h"

namespace {

using Tovi::Data::Test::BoundElement;
using Yorb::Misc::Utf8String;

TEST(ValueConvertersTest, TheDefaultConverterReadsThePropertyOrAnswersTheParameter) {
  Tovi::Data::DefalutConverter converter;
  EXPECT_STREQ(converter.GetRegistryName().GetBuffer(), "Tovi.Data.DefalutConverter");
  BoundElement element;
  element.Write("Text", "shown");
  Utf8String out;
  EXPECT_TRUE(converter.Convert(element, Utf8String("Text"), Utf8String("fallback"), out));
  EXPECT_STREQ(out.GetBuffer(), "shown");
  EXPECT_FALSE(converter.ConvertBack(element, Utf8String("Missing"), Utf8String("fallback"), out));
  EXPECT_STREQ(out.GetBuffer(), "fallback");
}

TEST(ValueConvertersTest, TheDigitConverterPicksOneDecimalDigit) {
  struct Case {
    const char* name;
    const char* value;
    const char* divisor;
    const char* expected;
  };
  const Case cases[] = {
      {"tens", "1234", "10", "3"},
      {"hundreds", "1234", "100", "2"},
      {"units", "1234", "1", "4"},
      {"beyond the number", "1234", "100000", "0"},
      {"a negative value keeps its sign", "-1234", "10", "-3"},
      {"the smallest integer by -1", "-2147483648", "-1", "8"},
      {"a divisor of 0 leaves the text", "1234", "0", "before"},
      {"no divisor leaves the text", "1234", "", "before"},
  };
  Tovi::Data::DigitConverter converter;
  BoundElement element;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    element.Write("Value", c.value);
    Utf8String out("before");
    EXPECT_TRUE(converter.Convert(element, Utf8String("Value"), Utf8String(c.divisor), out));
    EXPECT_STREQ(out.GetBuffer(), c.expected);
    Utf8String back("before");
    EXPECT_TRUE(converter.ConvertBack(element, Utf8String("Value"), Utf8String(c.divisor), back));
    EXPECT_STREQ(back.GetBuffer(), c.expected);
  }
}

TEST(ValueConvertersTest, TheRegistryKeepsOneConverterPerNameWhileItLives) {
  {
    Tovi::Data::DefaultConverters converters;
    EXPECT_EQ(Tovi::Data::FindConverter("Tovi.Data.DefalutConverter"), &converters.GetDefault());
    EXPECT_EQ(Tovi::Data::FindConverter("Tovi.Data.DigitConverter"), &converters.GetDigit());
    EXPECT_TRUE(converters.GetDefault().IsRegistered());
    Tovi::Data::DefalutConverter second;
    EXPECT_FALSE(Tovi::Data::RegisterConverter(second)) << "the name is taken";
    EXPECT_FALSE(second.IsRegistered());
    Tovi::Data::UnregisterConverter(second);  // not the one under the name
    EXPECT_EQ(Tovi::Data::FindConverter("Tovi.Data.DefalutConverter"), &converters.GetDefault());
    EXPECT_EQ(Tovi::Data::FindConverter("Tovi.Data.DefaultConverter"), nullptr) << "spelt as registered";
  }
  EXPECT_EQ(Tovi::Data::FindConverter("Tovi.Data.DefalutConverter"), nullptr) << "gone with its converter";
}

}  // namespace
