// An element's "Style" text builds the named style for the element (the
// registration installs the maker); its markup is applied once the element
// is initialised, and the element owns the style.

#include <gtest/gtest.h>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Templates/Style.h"

namespace Tovi::Templates::style_names_test {

using Yorb::Misc::Utf8String;

TEST(StyleNameTest, ATextBuildsTheNamedStyleForTheElement) {
  FrameworkElement element;
  ASSERT_TRUE(element.SetValueFromString("Style", Utf8String("Fancy"), Local));
  auto* style = dynamic_cast<Style*>(element.GetStyle());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetName(), Utf8String("Fancy"));
  EXPECT_EQ(style->GetOwner(), &element);
  EXPECT_TRUE(style->GetToviIsAutoSetSkin());
  EXPECT_FALSE(style->IsBuildTried()) << "an element still being read waits for its tree";

  ASSERT_TRUE(element.SetValueFromString("Style", Utf8String("Fancy"), Local));
  EXPECT_EQ(element.GetStyle(), style) << "the same name keeps the style";

  element.Initialize();
  DependencyObject::RunInitializedQueue();
  EXPECT_TRUE(style->IsBuildTried()) << "initialised, the element applies the style's markup";

  ASSERT_TRUE(element.SetValueFromString("Style", Utf8String("Plain"), Local));
  auto* next = dynamic_cast<Style*>(element.GetStyle());
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->IsBuildTried()) << "an initialised element applies a new style at once";
  ASSERT_TRUE(element.SetValueFromString("Style", Utf8String(""), Local));
  EXPECT_EQ(element.GetStyle(), nullptr);
}

TEST(StyleNameTest, WithoutAMakerANameIsRefused) {
  const StyleMaker installed = SetStyleMaker(nullptr);
  FrameworkElement element;
  EXPECT_FALSE(element.SetValueFromString("Style", Utf8String("Fancy"), Local));
  EXPECT_EQ(element.GetStyle(), nullptr);
  SetStyleMaker(installed);
}

}  // namespace Tovi::Templates::style_names_test
