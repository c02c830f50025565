// Inherited values once the registration is closed (as the first desktop
// window closes it): an element joining a parent, and a change handed down,
// reach the same records the search by name reaches.

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/PropertyRegistry.h"

namespace Tovi::Controls::inherited_values_test {

using Yorb::Misc::Utf8String;

std::string Read(const DependencyObject& object, std::string_view name, int mode = kReadOwn) {
  Utf8String out;
  if (!object.GetValueAsString(name, out, mode)) {
    return "<none>";
  }
  return out.GetBuffer();
}

class InheritedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DependencyPropertyInfoBase::CloseRegistration();
    ASSERT_FALSE(PropertyRegistry::Get().IsOpen());
  }
};

// A joining subtree takes the chain's values: through an element without
// the property (the panel), from the nearest element that has it, with a
// local value kept; names the chain lacks are left alone.
TEST_F(InheritedValuesTest, AJoiningSubtreeTakesTheNearestValuesThroughElementsWithoutThem) {
  TextBlock root;
  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("20"), Local));
  ASSERT_TRUE(root.SetValueFromString("FontWeight", Utf8String("Bold"), Local));
  StackPanel middle;
  TextBlock leaf;
  TextBlock local;
  ASSERT_TRUE(local.SetValueFromString("FontSize", Utf8String("11"), Local));
  middle.GetChildren().Add(leaf);
  middle.GetChildren().Add(local);
  root.AddLogicalChild(middle);

  EXPECT_EQ(leaf.GetFontSize(), 20);
  EXPECT_NE(leaf.GetPropertyState(Control::kFontSizeId) & kStateInherited, 0)
      << "taken at the inherited level";
  EXPECT_EQ(Read(leaf, "FontWeight"), Read(root, "FontWeight"));
  EXPECT_EQ(local.GetFontSize(), 11) << "a local value stays";
  EXPECT_EQ(Read(local, "FontWeight"), Read(root, "FontWeight")) << "the other names still arrive";

  // A later element takes the nearest answer: the panel's child from the
  // leaf above it, not from the root.
  ASSERT_TRUE(leaf.SetValueFromString("FontSize", Utf8String("14"), Local));
  TextBlock below;
  leaf.AddLogicalChild(below);
  EXPECT_EQ(below.GetFontSize(), 14);
}

// A change of an inheriting value passes the panel and stops at a local
// value; an equal write tells nobody again.
TEST_F(InheritedValuesTest, AChangeIsHandedDownPastElementsWithoutTheProperty) {
  TextBlock root;
  StackPanel middle;
  TextBlock leaf;
  TextBlock local;
  ASSERT_TRUE(local.SetValueFromString("FontSize", Utf8String("11"), Local));
  middle.GetChildren().Add(leaf);
  middle.GetChildren().Add(local);
  root.AddLogicalChild(middle);

  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("30"), Local));
  EXPECT_EQ(leaf.GetFontSize(), 30);
  EXPECT_EQ(local.GetFontSize(), 11);
  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("31"), Local));
  EXPECT_EQ(leaf.GetFontSize(), 31);
  EXPECT_EQ(Read(leaf, "FontSize", kReadInherited), "31");

  middle.GetChildren().Remove(leaf);
  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("40"), Local));
  EXPECT_EQ(leaf.GetFontSize(), 31) << "a detached element hears nothing";
}

}  // namespace Tovi::Controls::inherited_values_test
