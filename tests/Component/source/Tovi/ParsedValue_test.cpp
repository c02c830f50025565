#include "Component/source/Tovi/ParsedValue.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace {

using Tovi::ParsedValue;
using Yorb::Misc::Utf8String;

TEST(ParsedValueTest, AValueFromTextHoldsEveryReading) {
  const ParsedValue value("12.75,3,4,5");
  EXPECT_EQ(value.GetInt64(), std::strtoll("12.75,3,4,5", nullptr, 0));
  EXPECT_EQ(value.GetInteger(), 12);
  EXPECT_EQ(value.GetFloat(), 12.75f);
  EXPECT_EQ(value.GetRect(), (Tovi::RectTemplate<float>{12.75f, 3, 4, 5}));
  EXPECT_EQ(value.GetSize(), (Tovi::Size{12.75f, 3}));
  EXPECT_FALSE(value.GetBool());
  EXPECT_EQ(value.GetObject(), nullptr) << "a text never becomes a pointer";
  EXPECT_EQ(ParsedValue("Auto").GetFloat(), Tovi::kAutoLength);
  EXPECT_TRUE(ParsedValue("TRUE").GetBool());
}

TEST(ParsedValueTest, ValuesGiveTheirTextAndReadings) {
  const ParsedValue yes = ParsedValue::FromBool(true);
  EXPECT_STREQ(yes.GetText().GetBuffer(), "True");
  EXPECT_EQ(yes.GetInteger(), -1);
  const ParsedValue wide = ParsedValue::FromInt64(0x100000005LL);
  EXPECT_EQ(wide.GetInteger(), 5);
  const ParsedValue length = ParsedValue::FromFloat(Tovi::kAutoLength);
  EXPECT_STREQ(length.GetText().GetBuffer(), "NaN");
  const ParsedValue size = ParsedValue::FromSize({3, 4});
  EXPECT_EQ(size.GetRect(), (Tovi::RectTemplate<float>{0, 0, 3, 4}));
  EXPECT_EQ(ParsedValue::FromTimeSpan(Tovi::TimeSpan(1500)).GetTimeSpan().GetMilliseconds(), 1500);

  Tovi::FrameworkElement element;
  const ParsedValue pointer = ParsedValue::FromObject(&element);
  EXPECT_EQ(pointer.GetObject(), &element);
  EXPECT_EQ(pointer.GetInteger(), 0) << "an address is not cut to 32 bits";
  Utf8String text;
  Tovi::FormatObjectReference(&element, text);
  EXPECT_TRUE(pointer.GetText().Equals(text));
}

}  // namespace
