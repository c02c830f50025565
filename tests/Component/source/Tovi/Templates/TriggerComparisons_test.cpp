// A property trigger compares the changed property's new value with its
// Value by the property's value kind; the table drives real property
// changes of a styled element.

#include <gtest/gtest.h>

#include "Component/source/Tovi/Templates/Trigger.h"
#include "TriggerTestSupport.h"

namespace Tovi::Templates::trigger_comparisons_test {

using Testing::RecordingAction;
using Testing::StyledElement;
using Testing::TriggerFixture;
using Yorb::Misc::Utf8String;

struct ComparisonCase {
  const char* name;
  const char* property;  // ToviImagePartsIndex: integer; Width: float; ClipToBounds: Boolean;
                         // Name and HorizontalAlignment: compared never; Margin: text equality
  const char* op;
  const char* value;
  const char* from;
  const char* to;
  bool fires;
};

const ComparisonCase kComparisonCases[] = {
    {"IntegerGreaterOrEqualAtTheBound", "ToviImagePartsIndex", ">=", "3", "0", "3", true},
    {"IntegerGreaterOrEqualAbove", "ToviImagePartsIndex", ">=", "3", "0", "4", true},
    {"IntegerGreaterOrEqualBelow", "ToviImagePartsIndex", ">=", "3", "0", "2", false},
    {"IntegerHexValue", "ToviImagePartsIndex", "==", "0x10", "0", "16", true},
    {"IntegerLeadingZeroIsDecimal", "ToviImagePartsIndex", "==", "010", "0", "10", true},
    {"IntegerMalformedValueReadsZero", "ToviImagePartsIndex", "<", "abc", "5", "-1", true},
    {"IntegerNotEqual", "ToviImagePartsIndex", "!=", "7", "0", "7", false},
    {"FloatLess", "Width", "<", "10.5", "40", "10", true},
    {"FloatLessNot", "Width", "<", "10.5", "5", "11", false},
    {"FloatAutoEqualsNaN", "Width", "==", "NaN", "40", "Auto", true},
    {"FloatAutoIsBelowZero", "Width", "<", "0", "40", "Auto", true},
    {"FloatPositiveInfinityReadsAsItsBound", "Width", "==", "100000", "40", "PositiveInfinity", true},
    {"BooleanByText", "ClipToBounds", "==", "True", "False", "True", true},
    {"BooleanIgnoresTheOperator", "ClipToBounds", "!=", "True", "False", "True", true},
    {"BooleanTextIsCaseSensitive", "ClipToBounds", "==", "true", "False", "True", false},
    {"TextNeverFiresWithAValue", "Name", "==", "Panel", "", "Panel", false},
    {"TextFiresWithAnEmptyValue", "Name", "==", "", "", "Panel", true},
    {"AlignmentNeverFiresWithAValue", "HorizontalAlignment", "==", "Left", "Stretch", "Left", false},
    {"ThicknessComparesTheWrittenBytes", "Margin", ">", "1.000000,2.000000,3.000000,4.000000", "0,0,0,0",
     "1,2,3,4", true},
    {"ThicknessIsNoNumber", "Margin", "==", "1,2,3,4", "0,0,0,0", "1,2,3,4", false},
};

class TriggerComparisonTest : public TriggerFixture, public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(TriggerComparisonTest, FiresByTheValueKindOfTheProperty) {
  const ComparisonCase& c = GetParam();
  StyledElement element;
  ASSERT_TRUE(element.SetValueFromString(c.property, Utf8String(c.from), Local));
  Trigger& trigger = element.AddTrigger<Trigger>();
  ASSERT_TRUE(trigger.SetValueFromString("Property", Utf8String(c.property), Local));
  ASSERT_TRUE(trigger.SetValueFromString("Value", Utf8String(c.value), Local));
  ASSERT_TRUE(trigger.SetValueFromString("ToviOperator", Utf8String(c.op), Local));
  trigger.GetActions().Add(new RecordingAction(runs_, "ran"));

  ASSERT_TRUE(element.SetValueFromString(c.property, Utf8String(c.to), Local));
  EXPECT_EQ(runs_.size(), c.fires ? 1u : 0u);
  if (!runs_.empty()) {
    EXPECT_EQ(runs_.front().source, static_cast<Object*>(&element)) << "the changed element is the source";
  }
}

INSTANTIATE_TEST_SUITE_P(Comparisons, TriggerComparisonTest, ::testing::ValuesIn(kComparisonCases),
                         [](const ::testing::TestParamInfo<ComparisonCase>& info) {
                           return info.param.name;
                         });

TEST_F(TriggerFixture, APropertyTriggerWatchesOnlyItsOwnProperty) {
  StyledElement element;
  Trigger& trigger = element.AddTrigger<Trigger>();
  ASSERT_TRUE(trigger.SetValueFromString("Property", Utf8String("Width"), Local));
  trigger.GetActions().Add(new RecordingAction(runs_, "width"));
  ASSERT_TRUE(element.SetValueFromString("Height", Utf8String("20"), Local));
  EXPECT_TRUE(runs_.empty());
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("20"), Local));
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("20"), Local));
  EXPECT_EQ(runs_.size(), 1u) << "an equal write is no change";
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("30"), Local));
  EXPECT_EQ(runs_.size(), 2u) << "every change is a new firing";
}

TEST_F(TriggerFixture, AnUnknownPropertyNameKeepsTheResolvedOne) {
  StyledElement element;
  Trigger& trigger = element.AddTrigger<Trigger>();
  ASSERT_TRUE(trigger.SetValueFromString("Property", Utf8String("width"), Local));
  EXPECT_FALSE(trigger.SetValueFromString("Property", Utf8String("NoSuchProperty"), Local));
  Utf8String text;
  ASSERT_TRUE(trigger.GetValueAsString("Property", text));
  EXPECT_STREQ(text.GetBuffer(), "width");
  trigger.GetActions().Add(new RecordingAction(runs_, "width"));
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("12"), Local));
  EXPECT_EQ(runs_.size(), 1u);

  // Without an owner element no name resolves and the trigger never fires.
  Trigger orphan;
  EXPECT_FALSE(orphan.SetValueFromString("Property", Utf8String("Width"), Local));
  EXPECT_EQ(orphan.GetProperty(), nullptr);
}

}  // namespace Tovi::Templates::trigger_comparisons_test
