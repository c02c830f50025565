#include "Component/source/Tovi/Input/CursorNames.h"

#include <gtest/gtest.h>

namespace {

using Tovi::Input::CursorShape;

TEST(CursorNamesTest, ShapeNamesMatchIgnoringCaseAndOthersAreNoShape) {
  EXPECT_EQ(Tovi::Input::FindCursorShape("ibeam"), static_cast<std::int32_t>(CursorShape::kIBeam));
  EXPECT_EQ(Tovi::Input::FindCursorShape("HandGrab"), static_cast<std::int32_t>(CursorShape::kHandGrab));
  EXPECT_EQ(Tovi::Input::FindCursorShape("0x1234"), -1);
  EXPECT_EQ(Tovi::Input::FindAnchorShape("arrowleftsideno"), 1);
  EXPECT_EQ(Tovi::Input::FindAnchorShape("Arrow"), -1);
  EXPECT_STREQ(Tovi::Input::GetCursorShapeName(CursorShape::kSizeNWSE), "SizeNWSE");
  EXPECT_EQ(Tovi::ParseEnum(Tovi::Input::kKeyboardNavigationModeText, "CYCLE"), 1);
  Yorb::Misc::Utf8String out;
  Tovi::FormatEnum(Tovi::Input::kKeyboardNavigationModeText, 0, out);
  EXPECT_STREQ(out.GetBuffer(), "Continue");
}

}  // namespace
