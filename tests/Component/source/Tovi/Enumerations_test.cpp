#include <gtest/gtest.h>

#include "Component/source/Tovi/Enumerations.h"

namespace {

using Yorb::Misc::Utf8String;

// Reads `text` as E, expects `value`, and writes the value back as
// `written`.
template <class E>
void ExpectEnum(const char* name, const char* text, E value, const char* written) {
  SCOPED_TRACE(name);
  EXPECT_EQ(Tovi::ParseEnumValue<E>(text), value);
  Utf8String out;
  Tovi::FormatEnumValue(value, out);
  EXPECT_STREQ(out.GetBuffer(), written);
}

TEST(EnumerationsTest, EachEnumerationReadsAndWritesThroughItsOwnTable) {
  using namespace Tovi;
  ExpectEnum("no resize", "noresize", ResizeMode::NoResize, "NoResize");
  ExpectEnum("resize default", "Resizable", ResizeMode::CanResize, "CanResize");
  ExpectEnum("no drag", "NODRAG", DragMode::NoDrag, "NoDrag");
  ExpectEnum("drag default", "", DragMode::CanDrag, "CanDrag");
  ExpectEnum("placement top", "top", PlacementMode::Top, "Top");
  ExpectEnum("placement default", "Left", PlacementMode::Bottom, "Bottom");
  ExpectEnum("navigation cycles", "Cycle", KeyboardNavigationMode::Cycle, "Cycle");
  ExpectEnum("navigation default", "Once", KeyboardNavigationMode::Continue, "Continue");
  ExpectEnum("easing speeds up", "speedup", AccelType::SpeedUp, "SpeedUp");
  ExpectEnum("easing default", "EaseIn", AccelType::Liner, "Liner");
  ExpectEnum("click on hover", "HOVER", ClickMode::Hover, "Hover");
  ExpectEnum("click on release", "release", ClickMode::Release, "Release");
  ExpectEnum("click default", "Clicked", ClickMode::Press, "Press");
  ExpectEnum("greater or equal", ">=", ToviOperator::GreaterOrEqual, ">=");
  ExpectEnum("not equal", "!=", ToviOperator::NotEqual, "!=");
  ExpectEnum("operator default", "=<", ToviOperator::Equal, "==");
  ExpectEnum("overflow writes as its own word", "Wrap", TextWrapping::Wrap, "Wrap");
  ExpectEnum("hidden", "hidden", Visibility::Hidden, "Hidden");
  ExpectEnum("dock bottom", "Bottom", Dock::Bottom, "Bottom");
  ExpectEnum("alignment centre", "center", HorizontalAlignment::Center, "Center");
  ExpectEnum("vertical stretch", "fill", VerticalAlignment::Stretch, "Stretch");
  ExpectEnum("orientation", "Horizontal", Orientation::Horizontal, "Horizontal");
  ExpectEnum("scroll bar", "Disabled", ScrollBarVisibility::Disabled, "Disabled");
  ExpectEnum("justify", "JUSTIFY", TextAlignment::Justify, "Justify");

  Utf8String out;
  FormatEnumValue(TextWrapping::WrapWithOverflow, out);
  EXPECT_STREQ(out.GetBuffer(), "WrapWithOverflow");
}

}  // namespace
